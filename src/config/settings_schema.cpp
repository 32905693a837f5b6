/*
 * Describes each settings record as a table of fields, so that code can fill or check a record by
 * walking the table instead of naming members. An entry holds the key, the kind, the byte offset
 * and capacity, and a pointer to a default-built record. DefaultInt and DefaultText read a default
 * through that pointer and offset, while FitText applies a field's rule for text that is too long.
 */
#include "config/settings_schema.h"

#include "config/settings.h"

namespace config {
namespace {

// One record per type, built on first use and kept for the whole run, so table entries can point
// at it.
template <typename Record>
const Record* Defaults() {
  static const Record record{};
  return &record;
}

// The member's name also becomes the key string, so renaming a member changes the key looked up in
// the configuration text.
#define FIELD(Record, key, kind, capacity, shape) \
  { #key, kind, offsetof(Record, key), capacity, Defaults < Record>(), shape }
#define INT_FIELD(Record, key) FIELD(Record, key, FieldKind::kInt, 0, TextShape::kPlain)
#define FLAG_FIELD(Record, key) FIELD(Record, key, FieldKind::kFlag, 0, TextShape::kPlain)
#define TEXT_FIELD(Record, key, shape) \
  FIELD(Record, key, FieldKind::kText, sizeof(Record::key), shape)

}  // namespace

// For integer and flag fields only. A flag has to be read as bool, because reading an int32_t
// there would take in neighbouring bytes. A missing port thus gives 80.
int DefaultInt(const FieldSpec& field) {
  if (field.defaults == nullptr) return 0;
  const char* at = static_cast<const char*>(field.defaults) + field.offset;
  return field.kind == FieldKind::kFlag ? *reinterpret_cast<const bool*>(at)
                                        : *reinterpret_cast<const int32_t*>(at);
}

const char* DefaultText(const FieldSpec& field) {
  return field.defaults ? static_cast<const char*>(field.defaults) + field.offset : "";
}

std::string FitText(const std::string& value, size_t capacity, TextShape shape) {
  // Without this, capacity - 1 would wrap around below.
  if (capacity == 0) return {};
  // Strictly less, since one byte goes to the terminator: 63 bytes fit a capacity of 64, 64 don't.
  if (value.size() < capacity) return value;
  switch (shape) {
    case TextShape::kUrl:
      return {};
    case TextShape::kList: {
      // Searching from capacity - 1 keeps an entry that ends just before that byte. With capacity
      // 8, "aaa,bbb,c" gives "aaa,bbb"; a first entry that is itself too long leaves nothing.
      const size_t comma = value.rfind(',', capacity - 1);
      return comma == std::string::npos ? std::string() : value.substr(0, comma);
    }
    default:
      return value.substr(0, capacity - 1);
  }
}

const char* const kCountKeys[4] = {"linkCount", "menuCount", "picCount", "gameButtonCount"};
const char* const kGameHeaderKey = "gameheader";

// The host names, server and ipLookupHost, take the URL shape too, because a host cut short could
// be a different host.
const std::vector<FieldSpec>& GlobalFields() {
  using G = GlobalSettings;
  static const std::vector<FieldSpec> fields = {
      INT_FIELD(G, top),
      INT_FIELD(G, left),
      INT_FIELD(G, right),
      INT_FIELD(G, bottom),
      INT_FIELD(G, topLeftImage),
      INT_FIELD(G, topRightImage),
      INT_FIELD(G, bottomLeftImage),
      INT_FIELD(G, bottomRight),
      INT_FIELD(G, topImage),
      INT_FIELD(G, leftImage),
      INT_FIELD(G, logx),
      INT_FIELD(G, logy),
      INT_FIELD(G, titlex),
      INT_FIELD(G, titley),
      INT_FIELD(G, titleWidth),
      INT_FIELD(G, titleHeight),
      INT_FIELD(G, htmlHeadHeight),
      INT_FIELD(G, force),
      TEXT_FIELD(G, title, TextShape::kPlain),
      TEXT_FIELD(G, from, TextShape::kPlain),
      TEXT_FIELD(G, initname, TextShape::kPlain),
      TEXT_FIELD(G, firstUrl, TextShape::kUrl),
      FLAG_FIELD(G, BoLihk),
      TEXT_FIELD(G, notityTitle, TextShape::kPlain),
      TEXT_FIELD(G, notifyCloseTitle, TextShape::kPlain),
      TEXT_FIELD(G, clearFlashTitle, TextShape::kPlain),
      TEXT_FIELD(G, clearFlashMsg, TextShape::kPlain),
      TEXT_FIELD(G, versionUrl, TextShape::kUrl),
      TEXT_FIELD(G, exeUrl, TextShape::kUrl),
      INT_FIELD(G, port),
      TEXT_FIELD(G, server, TextShape::kUrl),
      TEXT_FIELD(G, version, TextShape::kPlain),
      TEXT_FIELD(G, closeMsg, TextShape::kPlain),
      INT_FIELD(G, titleColor),
      INT_FIELD(G, loginCenterColor),
      INT_FIELD(G, minGameWidth),
      INT_FIELD(G, minGameHeight),
      TEXT_FIELD(G, ipLookupHost, TextShape::kUrl),
      TEXT_FIELD(G, bridgeOrigins, TextShape::kList),
      TEXT_FIELD(G, updatePublicKey, TextShape::kPlain),
  };
  return fields;
}

// A missing url falls back to "_blank" from LinkEntry, whereas FitText turns one of 256 bytes or
// more into an empty text.
const std::vector<FieldSpec>& LinkFields() {
  static const std::vector<FieldSpec> fields = {
      TEXT_FIELD(LinkEntry, url, TextShape::kUrl),
      INT_FIELD(LinkEntry, x),
      INT_FIELD(LinkEntry, y),
      INT_FIELD(LinkEntry, width),
      INT_FIELD(LinkEntry, height),
      INT_FIELD(LinkEntry, type),
  };
  return fields;
}

const std::vector<FieldSpec>& MenuFields() {
  static const std::vector<FieldSpec> fields = {
      TEXT_FIELD(MenuEntry, title, TextShape::kPlain),
      INT_FIELD(MenuEntry, type),
  };
  return fields;
}

const std::vector<FieldSpec>& PictureFields() {
  static const std::vector<FieldSpec> fields = {
      INT_FIELD(PictureEntry, x),        INT_FIELD(PictureEntry, y),
      INT_FIELD(PictureEntry, width),    INT_FIELD(PictureEntry, height),
      INT_FIELD(PictureEntry, interval), INT_FIELD(PictureEntry, count),
  };
  return fields;
}

const std::vector<FieldSpec>& GameButtonFields() {
  using B = GameButtonEntry;
  static const std::vector<FieldSpec> fields = {
      INT_FIELD(B, x),
      INT_FIELD(B, y),
      INT_FIELD(B, type),
      INT_FIELD(B, image),
      INT_FIELD(B, color),
      TEXT_FIELD(B, title, TextShape::kPlain),
      TEXT_FIELD(B, url, TextShape::kUrl),
      TEXT_FIELD(B, tips, TextShape::kPlain),
  };
  return fields;
}

}  // namespace config
