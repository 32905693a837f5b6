/*
 * Checks a brand folder's configuration text and pictures, and collects the findings as readable
 * errors and warnings. CheckConfigFolder creates a Checker, whose Run loads cg.txt, stops early
 * when the text can't be used, and otherwise parses it and goes through the checks one by one.
 * CheckSections works on the raw ini entries, while the later checks work on the parsed settings,
 * links, buttons and picture numbers. They share lines_, package_ and result_, so the first two
 * must be filled before a check reads them.
 */
#include "config_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "base/text.h"
#include "config/config_package.h"
#include "config/settings_schema.h"
#include "framework/bitmap.h"
#include "update/signature.h"
#include "update/update_rules.h"

namespace pack {
namespace {

namespace fs = std::filesystem;

// False means that the file couldn't be opened. An empty file gives true and an empty vector, and
// earlier content of `bytes` is replaced.
bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The section kinds of the configuration: a name prefix, its count key and its keys.
struct SectionKind {
  const char* prefix;
  const char* countKey;
  const std::vector<config::FieldSpec>& fields;
};

// Expects the name in lower case. "link12" gives the link kind and number 12; "link" alone or
// "linkx" gives null and leaves `number` untouched. The range of the number is left to the caller,
// so "link0" is found too.
const SectionKind* FindSectionKind(const std::string& lowerName, int* number) {
  static const SectionKind kinds[] = {
      {"link", "linkCount", config::LinkFields()},
      {"menu", "menuCount", config::MenuFields()},
      {"gamepic", "picCount", config::PictureFields()},
      {"gamebutton", "gameButtonCount", config::GameButtonFields()},
  };
  for (const SectionKind& kind : kinds) {
    size_t length = std::strlen(kind.prefix);
    if (lowerName.compare(0, length, kind.prefix) != 0 || lowerName.size() == length) continue;
    std::string digits = lowerName.substr(length);
    // Nine digits at most keep std::stoi within an int: 999999999 still fits, while a longer run
    // could make it throw.
    if (!std::all_of(digits.begin(), digits.end(), ::isdigit) || digits.size() > 9) continue;
    *number = std::stoi(digits);
    return &kind;
  }
  return nullptr;
}

// The brand folder's file that becomes `member`.
std::string File(const std::string& member) {
  return config::MemberFileName(member);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), ::tolower);
  return text;
}

// `key` must already be in lower case, as just the field's own name is lowered here.
const config::FieldSpec* FindField(const std::vector<config::FieldSpec>& fields,
                                   const std::string& key) {
  for (const config::FieldSpec& field : fields)
    if (Lower(field.key) == key) return &field;
  return nullptr;
}

// The keys of section global that steer parsing and hold numbers: the counts and the frame
// pieces' picture numbers.
bool IsSteeringNumber(const std::string& key) {
  for (const char* countKey : config::kCountKeys)
    if (Lower(countKey) == key) return true;
  for (int i = 1; i <= config::kEdgeImageCount; ++i)
    if (key == "edgeimage" + std::to_string(i)) return true;
  return false;
}

// A key of section global that fills a field; the hand-off marker is a text like the others.
const config::FieldSpec* FindGlobalField(const std::string& key) {
  // Giving the marker a FieldSpec of its own, with its capacity, lets CheckLength treat it like
  // the fields that come from GlobalFields().
  static const config::FieldSpec kGameHeader = {config::kGameHeaderKey, config::FieldKind::kText, 0,
                                                config::kGameHeaderCapacity, nullptr};
  if (key == config::kGameHeaderKey) return &kGameHeader;
  return FindField(config::GlobalFields(), key);
}

class Checker {
 public:
  explicit Checker(const fs::path& folder) : folder_(folder) {}

  // The size, read and encoding checks end the run at once, because later findings would rest on
  // text that can't be used. A failed ParseSettings is only recorded: the remaining checks still
  // run on what was parsed, so one run reports as much as possible. Call it once per Checker,
  // since result_ keeps growing.
  CheckResult Run() {
    std::vector<uint8_t> text;
    std::error_code error;
    // On failure file_size returns the largest possible value and sets `error`, so the comparison
    // alone would call a missing file too big. `error` is tested after the call that sets it, and
    // a missing file goes on to the read below, which reports it.
    if (fs::file_size(folder_ / File(config::kConfigMember), error) > config::kMaxConfigTextBytes &&
        !error) {
      result_.errors.push_back("cg.txt is over " + std::to_string(config::kMaxConfigTextBytes) +
                               " bytes: the client shows \"读取ini文件失败\"");
      return result_;
    }
    if (!ReadWholeFile(folder_ / File(config::kConfigMember), &text)) {
      result_.errors.push_back("cg.txt is missing: the client shows \"读取ini文件失败\"");
      return result_;
    }
    if (!CheckEncoding(text)) return result_;
    // Must come before CheckSections, whose messages get their line numbers from lines_ through
    // Where.
    lines_ = base::SplitLines(std::string(text.begin(), text.end()));
    package_.LoadConfigData(text.data(), text.size());
    if (!package_.ParseSettings())
      result_.errors.push_back("linkCount is missing or below 1: the client ends without a window");
    CheckSections();
    CheckLauncherScreen();
    CheckLinks();
    CheckUpdateKey();
    CheckPictureNumbers();
    CheckPictures();
    return result_;
  }

 private:
  void Warn(const std::string& text) { result_.warnings.push_back(text); }

  // Works in two directions. The first loop goes through what the file contains and reports
  // sections and keys that have no effect or hold bad values; the second goes through what the
  // counts call for and reports sections that are absent.
  void CheckSections() {
    CSimpleIniA::TNamesDepend sections;
    package_.ini.GetAllSections(sections);
    for (const auto& entry : sections) {
      const std::string name = entry.pItem;
      const std::string lower = Lower(name);
      int number = 0;
      const SectionKind* kind = nullptr;
      if (lower != "global") kind = FindSectionKind(lower, &number);
      if (lower != "global" && kind == nullptr) {
        Warn(Where(name) + "section [" + name + "] is not read by the client");
        continue;
      }
      if (kind) {
        // The count comes from the ini text, with 0 for an absent key. With linkCount=3, [link3]
        // passes, while [link0] and [link4] are reported; their keys are still checked below.
        int count = package_.GetInt("global", kind->countKey, 0);
        if (number < 1 || number > count)
          Warn(Where(name) + "section [" + name + "] is not read: " + kind->countKey + " is " +
               std::to_string(count));
      }
      CSimpleIniA::TNamesDepend keys;
      package_.ini.GetAllKeys(entry.pItem, keys);
      for (const auto& key : keys) {
        const std::string lowerKey = Lower(key.pItem);
        const config::FieldSpec* field =
            kind ? FindField(kind->fields, lowerKey) : FindGlobalField(lowerKey);
        // Steering keys belong to section global alone, where `kind` is null. They have no
        // FieldSpec there, so without this flag a count would be reported as unknown and its value
        // would go unchecked.
        const bool steering = kind == nullptr && IsSteeringNumber(lowerKey);
        if (field == nullptr && !steering)
          Warn(Where(name, key.pItem) + "[" + name + "] " + key.pItem + ": unknown key, ignored");
        const std::string value = package_.ini.GetValue(entry.pItem, key.pItem, "");
        // Text fields are measured, other known fields and steering keys must be numbers, and an
        // unknown key has had its warning and gets no check of its value.
        if (field && field->kind == config::FieldKind::kText)
          CheckLength(name, *field, value);
        else if (field || steering)
          CheckNumber(name, key.pItem, value);
      }
    }
    // Runs parallel to config::kCountKeys: both are indexed by k, so their orders must agree. The
    // capitals in "gamePic%d" do no harm, as CSimpleIniA compares names without regard to case.
    const char* formats[] = {"link%d", "menu%d", "gamePic%d", "gamebutton%d"};
    for (int k = 0; k < 4; ++k) {
      int count = package_.GetInt("global", config::kCountKeys[k], 0);
      if (count > config::kMaxListEntries)
        Warn(std::string(config::kCountKeys[k]) + " is " + std::to_string(count) +
             ": only the first " + std::to_string(config::kMaxListEntries) + " sections are read");
      // The cap also bounds the output: a mistyped count in the millions can't give more warnings
      // per kind than kMaxListEntries. A count of zero or less skips the loop.
      for (int i = 1; i <= std::min(count, config::kMaxListEntries); ++i) {
        char section[32];
        std::snprintf(section, sizeof section, formats[k], i);
        if (package_.ini.GetSection(section) == nullptr)
          Warn(std::string("section [") + section + "] is missing: its entry takes the defaults");
      }
    }
  }

  // "cg.txt:LINE: " for the line that holds the key (or, without a key, the section header),
  // so that an operator finds it at once; empty when no line does.
  std::string Where(const std::string& section, const std::string& key = "") const {
    // Goes through the file from the top and remembers the section it is in, because the same key,
    // such as url, can occur in many sections. The first match wins. A line like ";url=x" doesn't
    // match the key url, since the text before its equals sign is ";url".
    std::string current;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const std::string line = Trimmed(lines_[i]);
      if (!line.empty() && line[0] == '[' && line.back() == ']') {
        // Trimming inside the brackets and lowering the case make "[ Link1 ]" count as section
        // link1.
        current = Lower(Trimmed(line.substr(1, line.size() - 2)));
        if (key.empty() && current == Lower(section)) return Prefix(i);
        continue;
      }
      const size_t equals = line.find('=');
      if (!key.empty() && equals != std::string::npos && current == Lower(section) &&
          Lower(Trimmed(line.substr(0, equals))) == Lower(key))
        return Prefix(i);
    }
    return {};
  }

  static std::string Prefix(size_t index) { return "cg.txt:" + std::to_string(index + 1) + ": "; }

  // Takes off \r as well, so that one left at the end of a line can't hide the closing bracket of
  // a section header.
  static std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
  }

  // The client reads a number the atoi way: "8o80" is 8, "x" is 0, so a number with anything
  // else in it is not the number meant.
  void CheckNumber(const std::string& section, const std::string& key, const std::string& value) {
    // After these steps `at` is the first character past blanks and a sign, and `end` the last one
    // that isn't blank. "-12 " gives 1 and 2, and the first non-digit, at 3, lies past the end:
    // whole. "8o80" has a non-digit at 1, before its end at 3. A lone "+" gives 1 and 0, so at <=
    // end fails, and an empty value leaves `at` at npos.
    size_t at = value.find_first_not_of(" \t");
    if (at != std::string::npos && (value[at] == '-' || value[at] == '+')) ++at;
    const size_t end = value.find_last_not_of(" \t");
    const bool whole =
        at != std::string::npos && at <= end && value.find_first_not_of("0123456789", at) > end;
    if (!whole)
      result_.errors.push_back(Where(section, key) + "[" + section + "] " + key + " is \"" +
                               base::EscapeControls(value) +
                               "\", not a whole number: the client reads " +
                               std::to_string(base::ParseInt(value.c_str())));
  }

  // A text that doesn't fit its field never reaches the client as written: a plain text is
  // cut (perhaps inside a character, and a cut gameheader no longer matches the hand-off), a URL
  // is dropped and a list loses its last entries.
  void CheckLength(const std::string& section, const config::FieldSpec& field,
                   const std::string& value) {
    // One byte of the capacity is kept for the terminator: with a capacity of 64, 63 bytes pass
    // and 64 are reported. Bytes count, not characters, and a Chinese character usually takes
    // three in UTF-8.
    if (value.size() < field.capacity) return;
    const std::string what = Where(section, field.key) + "[" + section + "] " + field.key + " is " +
                             std::to_string(value.size()) + " bytes; it holds " +
                             std::to_string(field.capacity - 1);
    if (field.shape == config::TextShape::kPlain)
      result_.errors.push_back(what + ": the client cuts it there");
    else if (field.shape == config::TextShape::kUrl)
      result_.errors.push_back(what + ": the client would not use this address at all");
    else
      result_.errors.push_back(what + ": the client would drop the entries that don't fit");
  }

  // The client reads cg.txt as UTF-8; text in another encoding comes out garbled, or not at
  // all.
  bool CheckEncoding(const std::vector<uint8_t>& text) {
    // The search for a zero byte catches UTF-16 saved without a byte order mark, because Latin
    // letters, digits and line ends each carry a zero byte there. This test comes before IsUtf8,
    // which accepts zero bytes as plain ASCII.
    const bool utf16 = (text.size() >= 2 && ((text[0] == 0xFF && text[1] == 0xFE) ||
                                             (text[0] == 0xFE && text[1] == 0xFF))) ||
                       std::find(text.begin(), text.end(), 0) != text.end();
    if (utf16) {
      result_.errors.push_back(
          "cg.txt is UTF-16 (a \"Unicode\" save in Notepad): save it as UTF-8");
      return false;
    }
    if (!IsUtf8(text)) {
      result_.errors.push_back(
          "cg.txt is not UTF-8 (likely GBK): save it as UTF-8, or its texts show garbled");
      return false;
    }
    return true;
  }

  // Goes from lead byte to lead byte: the high bits of `c` tell how many continuation bytes must
  // follow, and 9 marks a byte that can't start a character. The GBK bytes D6 D0 fail, as D6 calls
  // for one continuation byte and D0 isn't one. A UTF-8 byte order mark passes as an ordinary
  // three-byte character.
  static bool IsUtf8(const std::vector<uint8_t>& text) {
    for (size_t i = 0; i < text.size();) {
      const uint8_t c = text[i];
      const size_t more = c < 0x80             ? 0
                          : (c & 0xE0) == 0xC0 ? 1
                          : (c & 0xF0) == 0xE0 ? 2
                          : (c & 0xF8) == 0xF0 ? 3
                                               : 9;
      // The character needs more + 1 bytes. A three-byte lead with two bytes left gives 2 <= 2 and
      // is refused, which keeps the loop below from reading past the end.
      if (more == 9 || text.size() - i <= more) return false;
      for (size_t k = 1; k <= more; ++k)
        if ((text[i + k] & 0xC0) != 0x80) return false;
      i += more + 1;
    }
    return true;
  }

  // Without a hand-off marker or a login page the launcher screen can't lead to the game.
  void CheckLauncherScreen() {
    if (std::strlen(package_.settings.firstUrl) > 2) return;  // the game opens at once
    if (package_.gameHeader[0] == '\0')
      result_.errors.push_back("gameheader is empty: the login page can never hand the game over");
    const bool loginPage =
        std::any_of(package_.links.begin(), package_.links.end(),
                    [](const config::LinkEntry& link) { return link.type == 4; });
    if (!loginPage) result_.errors.push_back("no link of type 4: the launcher has no login page");
  }

  // Buttons hand their links to the desktop, and the client hands over only web and mail
  // addresses: anything else could start another program.
  void CheckLinks() {
    for (size_t i = 0; i < package_.links.size(); ++i) {
      const int type = package_.links[i].type;
      // Types 1 to 3 are also the ones for which CheckPictures looks for button pictures, so the
      // two ranges must change together. Sections count from 1: links[0] is [link1].
      if (type >= 1 && type <= 3) CheckLink("link" + std::to_string(i + 1), package_.links[i].url);
    }
    for (size_t i = 0; i < package_.gameButtons.size(); ++i) {
      const config::GameButtonEntry& button = package_.gameButtons[i];
      if (config::IsType(button.type, config::GameButtonType::kLink) ||
          config::IsType(button.type, config::GameButtonType::kPageLink))
        CheckLink("gamebutton" + std::to_string(i + 1), button.url);
    }
  }

  void CheckLink(const std::string& section, const std::string& url) {
    // Empty, or the absent key's default: the button opens nothing, as meant for minimise and
    // close.
    if (url.empty() || url == "_blank" || base::IsConfiguredLink(url)) return;
    const std::string what =
        Where(section, "url") + "[" + section + "] url \"" + base::EscapeControls(url) + "\"";
    if (Lower(url).compare(0, 4, "www.") == 0)
      result_.errors.push_back(what +
                               " has no scheme and opens nothing: write http:// or https://");
    else
      Warn(what + " opens nothing: only http, https and mailto: links are opened");
  }

  // An empty key gives no warning; just a key that is present and invalid does. The version is
  // tested by its characters alone: "1.2b" is reported together with the numbers that ParseVersion
  // makes of it.
  void CheckUpdateKey() {
    const std::string key = package_.settings.updatePublicKey;
    if (!key.empty() && !update::IsValidPublicKey(key))
      Warn("updatePublicKey is not a minisign public key: the client will take no update");
    const std::string version = package_.settings.version;
    if (version.find_first_not_of("0123456789.") != std::string::npos)
      Warn("version \"" + version + "\" is not MAJOR.MINOR: updates compare it as " +
           ReadVersion(version));
  }

  static std::string ReadVersion(const std::string& text) {
    int major = 0, minor = 0;
    update::ParseVersion(text, &major, &minor);
    return std::to_string(major) + "." + std::to_string(minor);
  }

  // Picture numbers count from 1, and the upper bound is the number of parsed picture entries.
  // With 5 pictures, 1 and 5 pass while 0 and 6 are reported; with no pictures, no number passes.
  void CheckPictureNumbers() {
    const int picCount = static_cast<int>(package_.pictures.size());
    for (int i = 0; i < static_cast<int>(package_.edgeImages.size()); ++i) {
      int n = package_.edgeImages[i];
      if (n < 1 || n > picCount)
        Warn("edgeImage" + std::to_string(i + 1) + " is " + std::to_string(n) +
             ", outside 1..picCount (" + std::to_string(picCount) + ")");
    }
    for (size_t i = 0; i < package_.gameButtons.size(); ++i) {
      int n = package_.gameButtons[i].image;
      if (n < 1 || n > picCount)
        Warn("[gamebutton" + std::to_string(i + 1) + "] image is " + std::to_string(n) +
             ", outside 1..picCount: no button");
    }
  }

  // A picture that the client needs: missing or undecodable is reported. True when it decodes,
  // whole or cut off.
  bool CheckPicture(const std::string& name, bool required, const std::string& purpose) {
    std::vector<uint8_t> bytes;
    std::error_code error;
    if (fs::file_size(folder_ / name, error) > framework::kMaxPictureBytes && !error) {
      result_.errors.push_back(name + " is over " + std::to_string(framework::kMaxPictureBytes) +
                               " bytes: the client takes it for no picture (" + purpose + ")");
      return false;
    }
    if (!ReadWholeFile(folder_ / name, &bytes)) {
      std::string text = name + " is missing (" + purpose + ")";
      (required ? result_.errors : result_.warnings).push_back(text);
      return false;
    }
    framework::Bitmap bitmap;
    const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
    // Limits are asked about only for data that starts like a PNG, so another format gets the
    // message below that it can't be decoded, not one about its size. The test stands before
    // DecodePng so that an oversized picture isn't decoded.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0 &&
        !framework::PngWithinLimits(bytes.data(), bytes.size())) {
      result_.errors.push_back(
          name + " is larger than " + std::to_string(framework::kMaxPictureSide) +
          " pixels a side or " + std::to_string(framework::kMaxPicturePixels) +
          " pixels in all: the client takes it for no picture (" + purpose + ")");
      return false;
    }
    std::string problem;
    const bool decoded = framework::DecodePng(bytes.data(), bytes.size(), &bitmap);
    if (!decoded)
      problem = " is not a PNG picture that can be decoded (";
    else if (!EndsWithImageEnd(bytes))
      problem = " is cut off: the client shows what arrived of it (";
    if (!problem.empty())
      (required ? result_.errors : result_.warnings).push_back(name + problem + purpose + ")");
    return decoded;
  }

  // A whole PNG ends with its IEND chunk; the decoders show a cut-off one as far as it goes.
  static bool EndsWithImageEnd(const std::vector<uint8_t>& png) {
    static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // The length is tested first: with fewer than 12 bytes, the start address would lie before the
    // buffer.
    return png.size() >= 12 && std::memcmp(png.data() + png.size() - 12, kEnd, 12) == 0;
  }

  // Optional: without it the client shows its built-in icon. Its size comes from the PNG
  // header, so an icon far too large is refused without being decoded.
  void CheckBrandIcon() {
    const fs::path path = folder_ / File(config::kBrandIcon);
    std::error_code error;
    // Leaving here keeps an absent icon silent; CheckPicture would report it as missing.
    if (!fs::exists(path, error)) return;
    std::vector<uint8_t> head(framework::kPngHeaderBytes);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    uint32_t width = 0, height = 0;
    // gcount passes on the number of bytes really read, so a file shorter than the header isn't
    // judged by the zeros that fill the rest of `head`. Without a readable size, width and height
    // stay 0.
    const bool sized =
        framework::PngHeaderSize(head.data(), static_cast<size_t>(in.gcount()), &width, &height);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (sized && std::max(width, height) > kLargestIcon) {
      const std::string largest = std::to_string(kLargestIcon);
      result_.errors.push_back("icon.png is " + size + ", over " + largest +
                               " pixels a side: each window would carry megabytes of icon; " +
                               std::to_string(kLargestUsefulIcon) + " is plenty");
      return;
    }
    // CheckPicture stands first so that it reports its findings even when the header gave no size.
    // The advice below needs both a picture that decodes and a known size; a cut-off icon still
    // gets it.
    if (!CheckPicture(File(config::kBrandIcon), false,
                      "the brand's icon: the client shows its built-in icon") ||
        !sized)
      return;
    if (width != height)
      Warn("icon.png is " + size + ", not square: desktops squeeze it into a square");
    else if (width < kSmallestSharpIcon)
      Warn("icon.png is " + size + ": desktops show it at up to " +
           std::to_string(kSmallestSharpIcon) + " pixels a side and blur a smaller one");
    // Stands apart from the chain above, so an icon can get two warnings: 300x200 is both not
    // square and over 256. An icon of 32x32 gets just the one about blurring.
    if (std::max(width, height) > kLargestUsefulIcon)
      Warn("icon.png is " + size + ": desktops show icons at up to " +
           std::to_string(kLargestUsefulIcon) + " pixels a side; a larger one only costs memory");
  }

  static constexpr uint32_t kSmallestSharpIcon = 48;
  static constexpr uint32_t kLargestUsefulIcon = 256;
  // A side above this is an error and ends the icon check; one above kLargestUsefulIcon up to this
  // limit is a warning.
  static constexpr uint32_t kLargestIcon = config::kMaxBrandIconSide;  // the client's own limit

  // The launcher image and the skin sheet are required, so their absence is an error; the logo and
  // the link buttons only give warnings.
  void CheckPictures() {
    CheckPicture(File(config::kLauncherImage), true,
                 "the launcher window: the client shows \"读取图片失败\"");
    CheckPicture(File(config::kSkinSheet), true,
                 "the game window's skin sheet: it shows no frame or buttons");
    CheckPicture(File(config::kLogoImage), false, "the game window's logo");
    CheckBrandIcon();
    for (size_t i = 0; i < package_.links.size(); ++i) {
      int type = package_.links[i].type;
      if (type < 1 || type > 3) continue;
      const int number = static_cast<int>(i + 1);
      const std::string link = "link" + std::to_string(number);
      // The flag picks the picture of the pressed state, so each button link is checked for two
      // files.
      CheckPicture(File(config::LinkButtonMember(number, false)), false, link + " button");
      CheckPicture(File(config::LinkButtonMember(number, true)), false, link + " button, pressed");
    }
  }

  fs::path folder_;
  std::vector<std::string> lines_;  // of cg.txt, for the line numbers of findings
  // Holds both the raw ini, which CheckSections reads, and the parsed values, which the later
  // checks read.
  config::ConfigPackage package_;
  CheckResult result_;
};

}  // namespace

// A fresh Checker for each call keeps findings of one folder out of the next.
CheckResult CheckConfigFolder(const std::string& folder) {
  return Checker(folder).Run();
}

}  // namespace pack
