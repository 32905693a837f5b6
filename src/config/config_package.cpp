#include "config/config_package.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "config/archive_locator.h"
#include "framework/file_system.h"

namespace config {

const char kMemberFolder[] = "config/";
const char kConfigMember[] = "config/cg.txt";
const char kLauncherImage[] = "config/main1.png";
const char kSkinSheet[] = "config/style.png";
const char kLogoImage[] = "config/logo.png";
const char kBrandIcon[] = "config/icon.png";
const char kStartupCaption[] = "启动失败";

// Link 3 gives "config/3_d.png" when pressed and "config/3_n.png" otherwise.
std::string LinkButtonMember(int number, bool pressed) {
  return kMemberFolder + std::to_string(number) + (pressed ? "_d.png" : "_n.png");
}

std::string MemberFileName(const std::string& member) {
  return member.substr(member.rfind('/') + 1);
}

ConfigPackage::ConfigPackage() : ini(false, false, false) {}

std::string BrandIdentity(const GlobalSettings& settings) {
  return settings.initname[0] != '\0' ? settings.initname : settings.title;
}

void ConfigPackage::Report(const char* text) const {
  if (m_reportFailure) m_reportFailure(text);
}

bool ConfigPackage::OpenArchive() {
  return OpenArchiveFile(framework::ModulePath());
}

bool ConfigPackage::OpenArchiveFile(const std::string& path) {
  using Result = framework::MappedFile::Result;
  switch (m_file.Open(path)) {
    case Result::kOk:
      break;
    case Result::kMappingFailed:
      Report("CreateMapFile fail");
      return false;
    case Result::kOpenFailed:
      quietFailure = "the client's own file " + path + " can't be opened";
      return false;
    case Result::kViewFailed:
      quietFailure = "the client's own file " + path + " can't be read into memory";
      return false;
  }
  const uint8_t* start = FindArchiveStart(m_file.data(), m_file.size());
  const uint8_t* end = m_file.data() + m_file.size();
  if (start == nullptr || start >= end) {
    Report("没有附加配置文件,请打包配置文件");
    return false;
  }
  // The program's own bytes were read only to find the archive. Their first read maps a whole
  // large page-cache folio of the file, megabytes that would otherwise count as the client's.
  m_file.Forget(0, static_cast<size_t>(start - m_file.data()));
  if (!archive.Open(start, static_cast<size_t>(end - start))) {
    Report("OpenZip失败");
    return false;
  }
  return true;
}

bool ConfigPackage::ReadMember(const std::string& name, std::vector<uint8_t>* content,
                               uint64_t maxBytes) {
  return archive.Extract(name, content, maxBytes);
}

bool ConfigPackage::LoadConfigText() {
  std::vector<uint8_t> text;
  if (!ReadMember(kConfigMember, &text, kMaxConfigTextBytes)) {
    Report("读取ini文件失败");
    return false;
  }
  return LoadConfigData(text.data(), text.size());
}

bool ConfigPackage::LoadConfigData(const uint8_t* data, size_t size) {
  ini.SetUnicode(true);
  if (ini.LoadData(reinterpret_cast<const char*>(data), size) < 0) {
    Report("装载ini文件失败");
    return false;
  }
  return true;
}

const char* ConfigPackage::GetText(const char* section, const char* key,
                                   const char* fallback) const {
  return ini.GetValue(section, key, fallback);
}

int ConfigPackage::GetInt(const char* section, const char* key, int fallback) const {
  // The null default tells a missing key from a present one: a missing key gives `fallback`, while
  // a value that doesn't start with a number gives 0.
  const char* value = ini.GetValue(section, key, nullptr);
  return value ? base::ParseInt(value) : fallback;
}

// `record` must be of the type that `fields` describes: each target is a raw byte offset into it,
// and nothing here checks the offset or the type.
void ConfigPackage::ReadFields(const char* section, const std::vector<FieldSpec>& fields,
                               void* record) const {
  auto* base = static_cast<char*>(record);
  for (const FieldSpec& field : fields) {
    char* target = base + field.offset;
    switch (field.kind) {
      case FieldKind::kInt:
        *reinterpret_cast<int32_t*>(target) = GetInt(section, field.key, DefaultInt(field));
        break;
      case FieldKind::kFlag:
        *reinterpret_cast<bool*>(target) = GetInt(section, field.key, DefaultInt(field)) > 0;
        break;
      case FieldKind::kText:
        // CopyBounded keeps the bound and the terminator whatever length FitText returns. The
        // local `base` doesn't hide the namespace, since lookup before :: ignores variables.
        base::CopyBounded(
            target, field.capacity,
            FitText(GetText(section, field.key, DefaultText(field)), field.capacity, field.shape)
                .c_str());
        break;
    }
  }
}

// A count above kMaxListEntries is a damaged file; taken as written it would exhaust memory.
template <typename Entry>
void ConfigPackage::ReadList(const char* sectionFormat, int count,
                             const std::vector<FieldSpec>& fields, std::vector<Entry>* list) const {
  list->clear();
  // Sections count from 1, so a count of 3 reads link1 to link3; zero or less leaves the list
  // empty.
  for (int i = 1; i <= std::min(count, kMaxListEntries); ++i) {
    char section[32];
    std::snprintf(section, sizeof section, sectionFormat, i);
    list->emplace_back();
    ReadFields(section, fields, &list->back());
  }
}

bool ConfigPackage::ParseSettings() {
  base::CopyBounded(gameHeader, sizeof gameHeader, GetText("global", kGameHeaderKey, ""));
  const int linkCount = GetInt("global", "linkCount", 0);
  ReadFields("global", GlobalFields(), &settings);
  edgeImages.clear();
  for (int i = 1; i <= kEdgeImageCount; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "edgeImage%d", i);
    edgeImages.push_back(GetInt("global", key, kDefaultEdgeImage));
  }
  // By now gameHeader, settings and edgeImages are filled, so a false return leaves those new and
  // the four lists as they were.
  if (linkCount < 1) {
    quietFailure = "linkCount is " + std::to_string(linkCount) + ", below 1";
    return false;
  }
  ReadList("link%d", linkCount, LinkFields(), &links);
  ReadList("menu%d", GetInt("global", "menuCount", 0), MenuFields(), &menus);
  ReadList("gamePic%d", GetInt("global", "picCount", 0), PictureFields(), &pictures);
  ReadList("gamebutton%d", GetInt("global", "gameButtonCount", 0), GameButtonFields(),
           &gameButtons);
  return true;
}

bool ConfigPackage::LoadImageMember(const std::string& name, framework::Bitmap* image) {
  std::vector<uint8_t> data;
  return ReadPictureMember(name, &data) && framework::DecodePng(data.data(), data.size(), image);
}

bool ConfigPackage::ReadPictureMember(const std::string& name, std::vector<uint8_t>* png) {
  if (ReadMember(name, png)) return true;
  Report("读取图片失败");
  return false;
}

std::unique_ptr<framework::Bitmap> DecodePicture(const std::vector<uint8_t>& png) {
  auto bitmap = std::make_unique<framework::Bitmap>();
  if (!framework::DecodePng(png.data(), png.size(), bitmap.get())) *bitmap = {};
  return bitmap;
}

}  // namespace config
