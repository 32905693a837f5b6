// The game window's pure rules: frame geometry, hit codes, sizes, the bridge's reading of
// calls, key filtering, captions, origins and the identity record.
#include <gtest/gtest.h>

#include "base/text.h"
#include "common/close_question.h"
#include "common/page_trust.h"
#include "game/bridge_rules.h"
#include "game/frame_rules.h"
#include "game/identity.h"
#include "toolkit/bridge.h"

namespace {

using framework::CRect;
using game::FrameMetrics;
using toolkit::ScriptValue;

// Entry i holds the size of piece i + 1. The left side is 4 wide and the right side 2, so a mix-up
// of the two changes the results below.
FrameMetrics Demo() {
  FrameMetrics m;
  m.w = {8, 64, 8, 4, 2, 8, 64, 8};
  m.h = {32, 32, 32, 16, 16, 4, 4, 4};
  return m;
}

TEST(FrameRules, PiecesGoWhereTheTableSays) {
  const auto normal = game::FramePlacements(Demo(), 1000, 600, false);
  ASSERT_EQ(normal.size(), 8u);
  // The order is checked as well as the rectangles: the corners of a row come before the edge
  // stretched between them. In a 1000 x 600 window the top edge runs from 8 to 1000 - 8 = 992, and
  // the sides run from 32 to 600 - 4 = 596.
  const std::pair<int, CRect> expected[] = {
      {1, {0, 0, 8, 32}},         {3, {992, 0, 1000, 32}},   {2, {8, 0, 992, 32}},
      {4, {0, 32, 4, 596}},       {5, {998, 32, 1000, 596}}, {6, {0, 596, 8, 600}},
      {8, {992, 596, 1000, 600}}, {7, {8, 596, 992, 600}},
  };
  for (size_t i = 0; i < normal.size(); ++i) {
    EXPECT_EQ(normal[i].piece, expected[i].first) << i;
    EXPECT_EQ(normal[i].rect, expected[i].second) << "piece " << normal[i].piece;
  }
  // A maximised window has no sides or bottom, just one strip of the top row's height, 32, over
  // the full width.
  const auto maximised = game::FramePlacements(Demo(), 1280, 800, true);
  ASSERT_EQ(maximised.size(), 1u);
  EXPECT_EQ(maximised[0].rect, (CRect{0, 0, 1280, 32}));
}

TEST(FrameRules, HitCodesFollowTheRuleTable) {
  // The points are in the same coordinates as the window, so its origin comes off first: (103,
  // 400) lies 3 from the left, inside the 4 wide side, and (1099, 400) lies 999 across, inside the
  // last 2. The corners reach further than the sides: (105, 699) is 5 across and still bottom
  // left. The top edge between the corners, at (500, 100), is client area and doesn't size.
  const CRect window{100, 100, 1100, 700};
  struct Case {
    int x, y, hit;
  } cases[] = {
      {101, 101, HTTOPLEFT},      {1099, 110, HTTOPRIGHT}, {105, 699, HTBOTTOMLEFT},
      {1095, 699, HTBOTTOMRIGHT}, {103, 400, HTLEFT},      {1099, 400, HTRIGHT},
      {500, 698, HTBOTTOM},       {500, 100, HTCLIENT},    {500, 400, HTCLIENT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::HitTest(Demo(), window, {c.x, c.y}, false, false), c.hit) << c.x << "," << c.y;
  // Either flag alone turns the point that gave HTTOPLEFT above into client area.
  EXPECT_EQ(game::HitTest(Demo(), window, {101, 101}, true, false), HTCLIENT);
  EXPECT_EQ(game::HitTest(Demo(), window, {101, 101}, false, true), HTCLIENT);
  // The result is SC_SIZE, 0xF000, plus the direction. For both codes that is the hit code less 9:
  // HTLEFT is 10 and gives 1, HTBOTTOMRIGHT is 17 and gives 8. A code that sizes nothing gives 0.
  EXPECT_EQ(game::SizingCommand(HTLEFT), 0xF001u);
  EXPECT_EQ(game::SizingCommand(HTBOTTOMRIGHT), 0xF008u);
  EXPECT_EQ(game::SizingCommand(HTCLIENT), 0u);
}

TEST(FrameRules, SizesOfTheStates) {
  // The window is centred in the area: (1280 - 1000) / 2 = 140 and (984 - 630) / 2 = 177.
  EXPECT_EQ(game::FirstRestoreRect(1280, 984, 1000, 630), (CRect{140, 177, 1140, 807}));
  // Centring 1000 in 900 would give -50. The left edge stops at 0 and the width is kept, so the
  // window hangs over on the right and its left part stays reachable.
  EXPECT_EQ(game::FirstRestoreRect(900, 700, 1000, 630), (CRect{0, 35, 1000, 665}));
  CRect dragged{300, 100, 500, 200};
  // A rectangle below the minimum grows to the right and downwards while its left top corner
  // stays: 300 + 900 = 1200 and 100 + 600 = 700.
  game::ClampSizing(&dragged, 900, 600);
  EXPECT_EQ(dragged, (CRect{300, 100, 1200, 700}));
  // A negative x counts from the right edge: 1280 - 28 = 1252. With the last flag off, the border
  // of 2 comes off too: 1000 - 28 - 2 = 970.
  EXPECT_EQ(game::ButtonRect(1280, -28, 0, 28, 26, 2, true), (CRect{1252, 0, 1280, 26}));
  EXPECT_EQ(game::ButtonRect(1000, -28, 0, 28, 26, 2, false), (CRect{970, 0, 998, 26}));
  // The browser fills what the frame leaves: everything under the 32 high strip when maximised,
  // otherwise also 4 less on the left, 2 on the right and 4 at the bottom.
  EXPECT_EQ(game::BrowserRect(Demo(), 1280, 800, true), (CRect{0, 32, 1280, 800}));
  EXPECT_EQ(game::BrowserRect(Demo(), 1000, 600, false), (CRect{4, 32, 998, 596}));
}

TEST(BridgeRules, CommandCodeFollowsTheTypeRules) {
  // Builds values with a type tag of the test's choice. The tags kVtInt and kVtUint are read as a
  // code, unlike the number that ScriptValue::Int makes.
  auto typed = [](toolkit::VarType vt, int32_t value) {
    ScriptValue v;
    v.vt = vt;
    v.lVal = value;
    return v;
  };
  EXPECT_EQ(game::CommandCode({}), 0);
  // Text is read as a leading number: blanks before it are skipped, reading stops at the first
  // character that is no digit, and text without leading digits gives 0, the code that runs
  // nothing.
  EXPECT_EQ(game::CommandCode({ScriptValue::String(u" 10")}), 10);
  EXPECT_EQ(game::CommandCode({ScriptValue::String(u"6x")}), 6);
  EXPECT_EQ(game::CommandCode({ScriptValue::String(u"x6")}), 0);
  EXPECT_EQ(game::CommandCode({ScriptValue::Int(1)}), 0);  // a script number runs nothing
  EXPECT_EQ(game::CommandCode({typed(toolkit::kVtInt, 7)}), 7);
  EXPECT_EQ(game::CommandCode({typed(toolkit::kVtUint, 3)}), 3);

  std::u16string text;
  int32_t value = 0;
  // The parameter is the second argument. A missing one and one of the wrong type both fail, and
  // nothing is converted: the number 4 is no text here, and the text "5" further down is no
  // number.
  EXPECT_FALSE(game::ParameterText({ScriptValue::String(u"6")}, &text));
  EXPECT_TRUE(game::ParameterText({ScriptValue::String(u"6"), ScriptValue::String(u"S4")}, &text));
  EXPECT_EQ(text, u"S4");
  EXPECT_FALSE(game::ParameterText({ScriptValue::String(u"6"), ScriptValue::Int(4)}, &text));
  EXPECT_TRUE(game::ParameterInt({ScriptValue::String(u"10"), ScriptValue::Int(5)}, &value));
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(game::ParameterInt({ScriptValue::String(u"10"), ScriptValue::String(u"5")}, &value));
}

// The code picks the command and also the type its parameter must have: text for 4, 6 and 8, a
// number for 5 and 10. Where the parameter is missing or has the other type, as in the rows for 4
// and 10, the whole call becomes kNone with empty text and value 0, so a half-read call can't be
// taken for a command.
TEST(BridgeRules, DecodePageCommandTakesOnlyCallsWithTheirParameter) {
  using game::PageCommand;
  const ScriptValue text = ScriptValue::String(u"https://pay.example/");
  const ScriptValue number = ScriptValue::Int(5);
  struct Case {
    std::vector<ScriptValue> args;
    PageCommand command;
    std::u16string text;
    int32_t value;
  } cases[] = {
      {{}, PageCommand::kNone, u"", 0},
      {{ScriptValue::String(u"1")}, PageCommand::kClose, u"", 0},
      {{ScriptValue::String(u"2"), text}, PageCommand::kRestart, u"", 0},  // extra is ignored
      {{ScriptValue::String(u"3")}, PageCommand::kForwardKeys, u"", 0},
      {{ScriptValue::String(u"4"), text}, PageCommand::kSetPageLink, text.bstrVal, 0},
      {{ScriptValue::String(u"4")}, PageCommand::kNone, u"", 0},
      {{ScriptValue::String(u"4"), number}, PageCommand::kNone, u"", 0},
      {{ScriptValue::String(u"5"), number}, PageCommand::kReserved, u"", 5},
      {{ScriptValue::String(u"6"), ScriptValue::String(u"S4")}, PageCommand::kSetTitle, u"S4", 0},
      {{ScriptValue::String(u"7")}, PageCommand::kReportIdentity, u"", 0},
      {{ScriptValue::String(u"8"), text}, PageCommand::kShowHiddenLink, text.bstrVal, 0},
      {{ScriptValue::String(u"9")}, PageCommand::kFlash, u"", 0},
      {{ScriptValue::String(u"10"), number}, PageCommand::kWindowAction, u"", 5},
      {{ScriptValue::String(u"10"), ScriptValue::String(u"5")}, PageCommand::kNone, u"", 0},
      {{ScriptValue::String(u"10")}, PageCommand::kNone, u"", 0},
      {{ScriptValue::String(u"11")}, PageCommand::kNone, u"", 0},
      {{ScriptValue::String(u"0")}, PageCommand::kNone, u"", 0},
      {{ScriptValue::Int(1)}, PageCommand::kNone, u"", 0},  // a script number runs nothing
  };
  for (const Case& c : cases) {
    const game::PageCall call = game::DecodePageCommand(c.args);
    // The first case has no arguments, so its label must not read args[0].
    const std::string code = c.args.empty() ? "none" : base::Utf16ToUtf8(c.args[0].bstrVal);
    EXPECT_EQ(call.command, c.command) << code;
    EXPECT_EQ(call.text, c.text) << code;
    EXPECT_EQ(call.value, c.value) << code;
  }
}

TEST(BridgeRules, PageMessagesCutTheBodyAt63Bytes) {
  EXPECT_EQ(game::PageMessage(6, "4"), "6:4");
  // The limit applies to the body alone; the number and the colon come on top, so the whole
  // message has 2 + 63 = 65 bytes.
  EXPECT_EQ(game::PageMessage(5, std::string(80, 'a')), "5:" + std::string(63, 'a'));
}

TEST(BridgeRules, KeyFiltering) {
  // FilterKey keeps the time of the last answered function key here. The calls below therefore
  // form one sequence, and moving one changes what the later ones see.
  uint32_t last = 0;
  using K = framework::KeyAnswer;
  EXPECT_EQ(game::FilterKey(WM_KEYDOWN, VK_RETURN, true, 1000, &last).kind, K::kPassOn);
  EXPECT_EQ(game::FilterKey(WM_KEYDOWN, VK_ESCAPE, false, 1000, &last).kind, K::kPassOn);
  game::KeyOutcome f8 = game::FilterKey(WM_KEYDOWN, VK_F1 + 7, false, 1000, &last);
  EXPECT_TRUE(f8.toggleFullScreen);
  EXPECT_EQ(f8.functionKey, -1);
  EXPECT_EQ(game::FilterKey(WM_KEYDOWN, VK_F1 + 4, false, 1000, &last).kind, K::kPassOn);
  game::KeyOutcome f5 = game::FilterKey(WM_KEYDOWN, VK_F1 + 4, true, 1000, &last);
  // Function keys are numbered from 0 at F1, so F5 is 4, and -1 means that there is none to
  // report. The same press with the flag off was passed on just above.
  EXPECT_EQ(f5.functionKey, 4);
  EXPECT_EQ(last, 1000u);
  // A repeat within 200 ms is swallowed: neither the page nor the browser's own F5 gets it.
  game::KeyOutcome repeat = game::FilterKey(WM_KEYDOWN, VK_F1 + 4, true, 1150, &last);
  EXPECT_EQ(repeat.functionKey, -1);
  EXPECT_EQ(repeat.kind, K::kSwallow);
  // The time runs from the last answered press, not from the swallowed one: 1201 - 1000 = 201 is
  // over the limit, while 1201 - 1150 = 51 would not be. A key held down therefore still gets
  // through from time to time.
  EXPECT_EQ(game::FilterKey(WM_KEYDOWN, VK_F1 + 4, true, 1201, &last).functionKey, 4);
  // Releasing the key sets the time back to 0, so a quick second press isn't mistaken for a
  // repeat.
  game::FilterKey(WM_KEYUP, VK_F1 + 4, true, 1250, &last);
  EXPECT_EQ(last, 0u);
  EXPECT_EQ(game::FilterKey(WM_KEYDOWN, 'A', true, 1300, &last).kind, K::kDialogDefault);
}

// A non-empty initname wins. Otherwise the caption is the part of the path after the last
// separator, and the flag decides whether the extension comes off: "game.exe" becomes "game" with
// it, "game.x86_64" stays whole without it.
TEST(BridgeRules, CloseCaption) {
  struct Case {
    const char* initname;
    const char* path;
    bool extensions;
    const char* caption;
  } cases[] = {
      {"演示", "/opt/game.exe", true, "演示"},
      {"演示", "/opt/game", false, "演示"},
      {"", "C:\\Games\\game.exe", true, "game"},
      {"", "C:\\Games\\game", true, ""},  // the rule as Windows has it
      {"", "/usr/bin/launcher", false, "launcher"},
      {"", "/opt/My Game/game.x86_64", false, "game.x86_64"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(common::CloseCaption(c.initname, c.path, c.extensions), c.caption) << c.path;
}

// Stands in for the engine's parser: the part before the path, "null" for data: URLs.
std::string FakeOrigin(const std::string& url) {
  if (url.rfind("data:", 0) == 0) return "null";
  const size_t scheme = url.find("://");
  // Text without "://" has no origin, which is how "x" and "not a url" drop out of the list below.
  if (scheme == std::string::npos) return {};
  return url.substr(0, url.find('/', scheme + 3));
}

TEST(BridgeRules, OriginsThatMayUseTheBridge) {
  // The first address comes first, then the entries of the list, split at commas and trimmed of
  // blanks and tabs. The comma inside the data: URL splits it too, into "data:text/html" and "x".
  // Blank entries and those with the origin "null" or none are left out.
  const std::vector<std::string> origins = common::TrustedOrigins(
      "http://game.example:8080/play/index.html?x=1",
      " https://pay.example , ,data:text/html,x,not a url,\thttp://help.example\t", FakeOrigin);
  EXPECT_EQ(origins, (std::vector<std::string>{"http://game.example:8080", "https://pay.example",
                                               "http://help.example"}));
  EXPECT_TRUE(toolkit::OriginAllowed("http://game.example:8080", origins));
  EXPECT_TRUE(toolkit::OriginAllowed("https://pay.example", origins));
  // The port belongs to the origin, so 8081 is refused though 8080 is listed.
  EXPECT_FALSE(toolkit::OriginAllowed("http://game.example:8081", origins));
  // "null" and the empty origin are refused even when the list names them. Any sandboxed or data:
  // document reports "null", so allowing it would let them all in.
  EXPECT_FALSE(toolkit::OriginAllowed("null", {"null"}));
  EXPECT_FALSE(toolkit::OriginAllowed("", {""}));
  EXPECT_TRUE(common::TrustedOrigins("", "", FakeOrigin).empty());
}

TEST(Identity, RecordAndLookupPage) {
  // Each byte becomes two lower-case hex digits, with the leading zero kept.
  EXPECT_EQ(game::FormatAdapterAddress({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00-1a-2b-3c-4d-5e");
  std::string address;
  EXPECT_TRUE(
      game::ExtractBracketedAddress({"<html>", "ip [203.0.113.7] here", "[1.2.3.4]"}, &address));
  EXPECT_EQ(address, "203.0.113.7");
  // Both brackets in the wrong order still count as found, with an empty address that replaces the
  // earlier one. The result true thus doesn't promise a usable address.
  EXPECT_TRUE(game::ExtractBracketedAddress({"odd ] then [ order"}, &address));
  EXPECT_EQ(address, "");
  EXPECT_FALSE(game::ExtractBracketedAddress({"no", "brackets ["}, &address));
  EXPECT_EQ(game::IdentityRecord("00-1a-2b-3c-4d-5e", "203.0.113.7", "abc"),
            "00-1a-2b-3c-4d-5e,203.0.113.7,abc");
}

}  // namespace
