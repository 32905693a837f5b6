#include "config/settings_schema.h"

#include "config/settings.h"

namespace config {
namespace {

#define INT_FIELD(Record, key, value) \
  { #key, FieldKind::kInt, offsetof(Record, key), 0, value, nullptr }
#define TEXT_FIELD(Record, key, text) \
  { #key, FieldKind::kText, offsetof(Record, key), sizeof(Record::key), 0, text }
#define URL_FIELD(Record, key, text) \
  { #key, FieldKind::kText, offsetof(Record, key), sizeof(Record::key), 0, text, TextShape::kUrl }
#define LIST_FIELD(Record, key, text) \
  { #key, FieldKind::kText, offsetof(Record, key), sizeof(Record::key), 0, text, TextShape::kList }

}  // namespace

std::string FitText(const std::string& value, size_t capacity, TextShape shape) {
  if (capacity == 0) return {};
  if (value.size() < capacity) return value;
  switch (shape) {
    case TextShape::kUrl:
      return {};
    case TextShape::kList: {
      const size_t comma = value.rfind(',', capacity - 1);
      return comma == std::string::npos ? std::string() : value.substr(0, comma);
    }
    default:
      return value.substr(0, capacity - 1);
  }
}

const char* const kCountKeys[4] = {"linkCount", "menuCount", "picCount", "gameButtonCount"};
const char* const kGameHeaderKey = "gameheader";

const std::vector<FieldSpec>& GlobalFields() {
  using G = GlobalSettings;
  static const std::vector<FieldSpec> fields = {
      INT_FIELD(G, top, 0),
      INT_FIELD(G, left, 0),
      INT_FIELD(G, right, 0),
      INT_FIELD(G, bottom, 0),
      INT_FIELD(G, topLeftImage, 0),
      INT_FIELD(G, topRightImage, 0),
      INT_FIELD(G, bottomLeftImage, 0),
      INT_FIELD(G, bottomRight, 0),
      INT_FIELD(G, topImage, 0),
      INT_FIELD(G, leftImage, 0),
      INT_FIELD(G, logx, 0),
      INT_FIELD(G, logy, 0),
      INT_FIELD(G, titlex, 0),
      INT_FIELD(G, titley, 0),
      INT_FIELD(G, titleWidth, 0),
      INT_FIELD(G, titleHeight, 0),
      INT_FIELD(G, htmlHeadHeight, 0),
      INT_FIELD(G, force, 0),
      TEXT_FIELD(G, title, ""),
      TEXT_FIELD(G, from, ""),
      TEXT_FIELD(G, initname, ""),
      URL_FIELD(G, firstUrl, ""),
      {"BoLihk", FieldKind::kFlag, offsetof(G, BoLihk), 0, 0, nullptr},
      TEXT_FIELD(G, notityTitle, ""),
      TEXT_FIELD(G, notifyCloseTitle, ""),
      TEXT_FIELD(G, clearFlashTitle, ""),
      TEXT_FIELD(G, clearFlashMsg, ""),
      URL_FIELD(G, versionUrl, ""),
      URL_FIELD(G, exeUrl, ""),
      INT_FIELD(G, port, 80),
      URL_FIELD(G, server, ""),
      TEXT_FIELD(G, version, ""),
      TEXT_FIELD(G, closeMsg, ""),
      INT_FIELD(G, titleColor, 16777215),
      INT_FIELD(G, loginCenterColor, 16777215),
      INT_FIELD(G, minGameWidth, 800),
      INT_FIELD(G, minGameHeight, 600),
      URL_FIELD(G, ipLookupHost, ""),
      LIST_FIELD(G, bridgeOrigins, ""),
      TEXT_FIELD(G, updatePublicKey, ""),
  };
  return fields;
}

const std::vector<FieldSpec>& LinkFields() {
  static const std::vector<FieldSpec> fields = {
      URL_FIELD(LinkEntry, url, "_blank"), INT_FIELD(LinkEntry, x, 0),
      INT_FIELD(LinkEntry, y, 0),          INT_FIELD(LinkEntry, width, 0),
      INT_FIELD(LinkEntry, height, 0),     INT_FIELD(LinkEntry, type, 0),
  };
  return fields;
}

const std::vector<FieldSpec>& MenuFields() {
  static const std::vector<FieldSpec> fields = {
      TEXT_FIELD(MenuEntry, title, ""),
      INT_FIELD(MenuEntry, type, 0),
  };
  return fields;
}

const std::vector<FieldSpec>& PictureFields() {
  static const std::vector<FieldSpec> fields = {
      INT_FIELD(PictureEntry, x, 0),        INT_FIELD(PictureEntry, y, 0),
      INT_FIELD(PictureEntry, width, 0),    INT_FIELD(PictureEntry, height, 0),
      INT_FIELD(PictureEntry, interval, 0), INT_FIELD(PictureEntry, count, 0),
  };
  return fields;
}

const std::vector<FieldSpec>& GameButtonFields() {
  using B = GameButtonEntry;
  static const std::vector<FieldSpec> fields = {
      INT_FIELD(B, x, 0),
      INT_FIELD(B, y, 0),
      INT_FIELD(B, type, 0),
      INT_FIELD(B, image, 0),
      INT_FIELD(B, color, 16777215),
      TEXT_FIELD(B, title, ""),
      URL_FIELD(B, url, ""),
      TEXT_FIELD(B, tips, ""),
  };
  return fields;
}

}  // namespace config
