// The configuration package: the archive appended to the executable, the configuration text
// loaded from it and every settings record parsed from that text.
#pragma once

// SimpleIni is used header-only, with the same ASCII case folding on every platform.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "config/settings_schema.h"
#include "config/zip_archive.h"
#include "framework/bitmap.h"
#include "framework/mapped_file.h"

namespace config {

// Members of the archive that the client reads: the files of the brand's folder, under
// kMemberFolder.
extern const char kMemberFolder[];   // "config/"
extern const char kConfigMember[];   // "config/cg.txt"
extern const char kLauncherImage[];  // "config/main1.png"
extern const char kSkinSheet[];      // "config/style.png"
extern const char kLogoImage[];      // "config/logo.png"
extern const char kBrandIcon[];      // "config/icon.png", optional
// Link button `number`'s picture ("config/3_n.png"), or its pressed face ("config/3_d.png").
std::string LinkButtonMember(int number, bool pressed);
// The name of a member's file in the brand's folder ("main1.png").
std::string MemberFileName(const std::string& member);
// The largest brand icon, a side in pixels: desktops show 256 at most, and a larger picture
// only costs the start its decoding.
constexpr int kMaxBrandIconSide = 1024;
extern const char kStartupCaption[];  // caption of every start-up failure box

// The largest configuration text and the largest other member the client reads; a larger one
// is refused like a missing one, so that a small archive can't claim gigabytes.
constexpr uint64_t kMaxConfigTextBytes = 1024 * 1024;
constexpr uint64_t kMaxMemberBytes = 16 * 1024 * 1024;

// Lists longer than this are cut; see ParseSettings.
constexpr int kMaxListEntries = 4096;

// What names a brand across its builds: `initname`, else `title`. It names the player's data
// and the desktop shortcut, so an update keeps it.
std::string BrandIdentity(const GlobalSettings& settings);

// What a brand's configuration text says, read once at start-up; the windows are handed it
// read-only.
struct BrandConfig {
  char gameHeader[kGameHeaderCapacity] = {};
  std::vector<LinkEntry> links;
  std::vector<PictureEntry> pictures;
  std::vector<GameButtonEntry> gameButtons;
  GlobalSettings settings;
  std::vector<MenuEntry> menus;
  std::vector<int32_t> edgeImages;
};

// Where the windows' pictures come from: the brand's archive.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // Decodes a PNG member. A missing member is reported; one that can't be decoded isn't.
  virtual bool LoadImageMember(const std::string& name, framework::Bitmap* image) = 0;
};

// A picture read by ReadPictureMember; one that can't be decoded gives an invalid bitmap.
std::unique_ptr<framework::Bitmap> DecodePicture(const std::vector<uint8_t>& png);

class ConfigPackage : public BrandConfig, public PictureSource {
 public:
  // Receives the text of each start-up failure that must be shown to the user.
  using FailureReporter = std::function<void(const std::string& utf8Text)>;

  ConfigPackage();

  void SetFailureReporter(FailureReporter reporter) { m_reportFailure = std::move(reporter); }

  // Opens the archive appended to the running executable.
  bool OpenArchive();
  // The same for any packed client file; used by the packaging tool's report.
  bool OpenArchiveFile(const std::string& path);

  // The whole uncompressed content of a member; false when it is missing, damaged or larger
  // than `maxBytes`.
  bool ReadMember(const std::string& name, std::vector<uint8_t>* content,
                  uint64_t maxBytes = kMaxMemberBytes);
  std::vector<ZipArchive::Member> ListMembers() { return archive.ListMembers(); }

  bool LoadConfigText();
  bool LoadConfigData(const uint8_t* data, size_t size);
  bool ParseSettings();

  // `fallback` when the section or key is absent; a present but empty value gives "".
  const char* GetText(const char* section, const char* key, const char* fallback) const;
  int GetInt(const char* section, const char* key, int fallback) const;

  bool LoadImageMember(const std::string& name, framework::Bitmap* image) override;
  // A picture that must be there, read now and decoded only when it is shown (DecodePicture);
  // a missing one is reported.
  bool ReadPictureMember(const std::string& name, std::vector<uint8_t>* png);

  CSimpleIniA ini;
  ZipArchive archive;
  // Why the last step failed where nothing is shown to the user; for the log.
  std::string quietFailure;

 private:
  void Report(const char* text) const;
  void ReadFields(const char* section, const std::vector<FieldSpec>& fields, void* record) const;
  template <typename Entry>
  void ReadList(const char* sectionFormat, int count, const std::vector<FieldSpec>& fields,
                std::vector<Entry>* list) const;

  FailureReporter m_reportFailure;
  framework::MappedFile m_file;
};

}  // namespace config
