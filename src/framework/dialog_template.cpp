/*
 * Reads the heading of a dialog (size, styles, caption, font) out of resource script text and
 * converts its size to pixels. The parser goes line by line, skips everything up to the wanted id,
 * then collects statements until BEGIN, so the controls themselves are not read. The lookup in the
 * built-in script parses it again on each call and keeps no result.
 */
#include "framework/dialog_template.h"

#include <map>
#include <sstream>

namespace framework {
namespace {

UINT StyleValue(const std::string& name) {
  static const std::map<std::string, UINT> names = {
      {"WS_POPUP", WS_POPUP},
      {"WS_CHILD", WS_CHILD},
      {"WS_VISIBLE", WS_VISIBLE},
      {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
      {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
      {"WS_CAPTION", WS_CAPTION},
      {"WS_SYSMENU", WS_SYSMENU},
      {"DS_SETFONT", DS_SETFONT},
      {"DS_MODALFRAME", DS_MODALFRAME},
      {"DS_FIXEDSYS", DS_FIXEDSYS},
      {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
      {"WS_EX_LAYERED", WS_EX_LAYERED},
  };
  auto found = names.find(name);
  return found == names.end() ? 0 : found->second;
}

// Names and bars must be separated by white space. A word missing from the table adds 0, so it
// drops out without an error.
UINT ParseStyle(const std::string& expression) {
  UINT style = 0;
  std::istringstream words(expression);
  std::string word;
  while (words >> word)
    if (word != "|") style |= StyleValue(word);
  return style;
}

// Takes the text between the first and the last quote, so quotes inside it stay as written. Fewer
// than two quotes give an empty string.
std::string Quoted(const std::string& text) {
  size_t open = text.find('"'), close = text.rfind('"');
  return open != std::string::npos && close > open ? text.substr(open + 1, close - open - 1) : "";
}

}  // namespace

CSize DialogTemplate::PixelSize() const {
  // Average character cell of the template font: 6 x 12 for 9 points, 6 x 13 for 8 points.
  const int cellWidth = 6, cellHeight = fontPoints >= 9 ? 12 : 13;
  // A horizontal unit is a quarter of the cell's width, a vertical one an eighth of its height.
  // Multiplying first keeps the fraction: 200 x 100 units at 8 points give 300 x 162.
  return {unitsRect.Width() * cellWidth / 4, unitsRect.Height() * cellHeight / 8};
}

bool ParseDialogTemplate(const std::string& script, int id, DialogTemplate* out) {
  std::istringstream lines(script);
  std::string line;
  bool inside = false;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (!inside) {
      std::string kind;
      words >> kind;
      // Until this line matches, `out` is left untouched.
      if (first != std::to_string(id) || kind != "DIALOGEX") continue;
      inside = true;
      *out = DialogTemplate{};
      out->id = id;
      char comma;
      int x = 0, y = 0, cx = 0, cy = 0;
      words >> x >> comma >> y >> comma >> cx >> comma >> cy;
      out->unitsRect = {x, y, x + cx, y + cy};
    } else if (first == "STYLE") {
      out->style = ParseStyle(line.substr(line.find("STYLE") + 5));
    } else if (first == "EXSTYLE") {
      out->exStyle = ParseStyle(line.substr(line.find("EXSTYLE") + 7));
    } else if (first == "CAPTION") {
      out->caption = Quoted(line);
    } else if (first == "FONT") {
      words >> out->fontPoints;
      out->fontName = Quoted(line);
    } else if (first == "BEGIN") {
      // Only BEGIN completes a template; if the script ends earlier the result is false, though
      // `out` may already be partly filled.
      return true;
    }
  }
  return false;
}

extern const char kDialogScript[];

bool FindDialogTemplate(int id, DialogTemplate* out) {
  return ParseDialogTemplate(kDialogScript, id, out);
}

}  // namespace framework
