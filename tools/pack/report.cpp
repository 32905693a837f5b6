/*
 * Turns a parsed package into two reports, indented text for a terminal and JSON for other
 * programs. Both walk the same field tables, which give a key, a kind and a byte offset per field,
 * so a field added to a table appears in both reports with no change here. Records travel as
 * untyped pointers, so each table must be paired with the record type its offsets were taken from;
 * the compiler cannot check this.
 */
#include "report.h"

#include <cstdio>

#include "base/text.h"

namespace pack {
namespace {

using config::FieldKind;
using config::FieldSpec;

std::string JsonString(const char* bytes) {
  return base::JsonQuote(bytes);
}

// Reads the field in place at its byte offset. The kind must match the member's real type:
// int32_t, bool, or zero-terminated characters held inside the record itself, not behind a
// pointer.
std::string FieldValue(const FieldSpec& field, const void* record, bool json) {
  const char* at = static_cast<const char*>(record) + field.offset;
  switch (field.kind) {
    case FieldKind::kInt:
      return std::to_string(*reinterpret_cast<const int32_t*>(at));
    case FieldKind::kFlag:
      return *reinterpret_cast<const bool*>(at) ? "true" : "false";
    case FieldKind::kText:
      // Control characters from the archive are shown, not sent to the terminal.
      return json ? JsonString(at) : base::EscapeControls(at);
  }
  return {};
}

std::string JsonObject(const std::vector<FieldSpec>& fields, const void* record) {
  std::string out = "{";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ", ";
    out += JsonString(fields[i].key) + ": " + FieldValue(fields[i], record, true);
  }
  return out + "}";
}

// Indented to sit one level inside the object ReportJson builds. An empty list gives "[]";
// otherwise each entry gets its own line and the bracket closes on a line of its own.
template <typename Entry>
std::string JsonList(const std::vector<FieldSpec>& fields, const std::vector<Entry>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i)
    out += (i ? ",\n    " : "\n    ") + JsonObject(fields, &list[i]);
  return out + (list.empty() ? "]" : "\n  ]");
}

std::string TextLine(const std::string& key, const std::string& value) {
  return "  " + key + " = " + value + "\n";
}

std::string TextSection(const std::string& name, const std::vector<FieldSpec>& fields,
                        const void* record) {
  std::string out = "[" + name + "]\n";
  for (const FieldSpec& field : fields)
    out += TextLine(field.key, FieldValue(field, record, false));
  return out;
}

// Sections count from 1, so two entries with prefix "link" become [link1] and [link2]. An empty
// list adds nothing.
template <typename Entry>
std::string TextList(const char* prefix, const std::vector<FieldSpec>& fields,
                     const std::vector<Entry>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i)
    out += TextSection(prefix + std::to_string(i + 1), fields, &list[i]);
  return out;
}

}  // namespace

std::string ReportText(config::ConfigPackage& package) {
  std::string out = "members:\n";
  for (const auto& member : package.ListMembers())
    out +=
        "  " + base::EscapeControls(member.name) + " (" + std::to_string(member.size) + " bytes)\n";
  out += TextSection("global", config::GlobalFields(), &package.settings);
  // This line and the edge images carry no section header, so they read as part of [global] and
  // must stay ahead of the first TextList.
  out += TextLine(config::kGameHeaderKey, base::EscapeControls(package.gameHeader));
  for (size_t i = 0; i < package.edgeImages.size(); ++i)
    out += TextLine("edgeImage" + std::to_string(i + 1), std::to_string(package.edgeImages[i]));
  out += TextList("link", config::LinkFields(), package.links);
  out += TextList("menu", config::MenuFields(), package.menus);
  out += TextList("gamePic", config::PictureFields(), package.pictures);
  out += TextList("gamebutton", config::GameButtonFields(), package.gameButtons);
  return out;
}

std::string ReportJson(config::ConfigPackage& package) {
  std::string out = "{\n  \"members\": [";
  // Picks the separator, and after the loop still being true means there were no members, so the
  // bracket closes at once as "[]".
  bool first = true;
  for (const auto& member : package.ListMembers()) {
    out += first ? "\n    " : ",\n    ";
    out += "{\"name\": " + JsonString(member.name.c_str()) +
           ", \"size\": " + std::to_string(member.size) + "}";
    first = false;
  }
  out += first ? "],\n" : "\n  ],\n";
  out += "  \"gameHeader\": " + JsonString(package.gameHeader) + ",\n";
  out += "  \"settings\": " + JsonObject(config::GlobalFields(), &package.settings) + ",\n";
  out += "  \"edgeImages\": [";
  for (size_t i = 0; i < package.edgeImages.size(); ++i)
    out += (i ? ", " : "") + std::to_string(package.edgeImages[i]);
  out += "],\n";
  out += "  \"links\": " + JsonList(config::LinkFields(), package.links) + ",\n";
  out += "  \"menus\": " + JsonList(config::MenuFields(), package.menus) + ",\n";
  out += "  \"pictures\": " + JsonList(config::PictureFields(), package.pictures) + ",\n";
  // Last entry of the outer object, so it ends without the comma the others have; JSON allows no
  // trailing comma.
  out +=
      "  \"gameButtons\": " + JsonList(config::GameButtonFields(), package.gameButtons) + "\n}\n";
  return out;
}

}  // namespace pack
