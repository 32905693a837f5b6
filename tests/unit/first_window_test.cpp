// The choice of the first window from firstUrl and the command line.
#include <gtest/gtest.h>

#include "app/first_window.h"

namespace {

using app::ChooseFirstWindow;
using app::FirstWindow;

// The length boundaries count here, not the content. Three or more characters ("abc") win over the
// command line, and exactly one character hands the choice to the command line, where an empty one
// means the launcher. Lengths 0 and 2 give the launcher even when the command line holds an
// address.
TEST(ChooseFirstWindow, FollowsTheLengthOfFirstUrl) {
  struct Case {
    const char* firstUrl;
    std::u16string commandLine;
    FirstWindow::Kind kind;
    const char* gameUrl;
  } cases[] = {
      {"http://game", u"http://other", FirstWindow::kGame, "http://game"},
      {"abc", u"", FirstWindow::kGame, "abc"},
      {"x", u"http://cmd/game?id=7", FirstWindow::kGame, "http://cmd/game?id=7"},
      {"x", u"/flag", FirstWindow::kGame, "/flag"},  // flags are filtered before this
      {"x", u"", FirstWindow::kLauncher, ""},
      {"", u"http://cmd", FirstWindow::kLauncher, ""},
      {"ab", u"http://cmd", FirstWindow::kLauncher, ""},
  };
  for (const Case& c : cases) {
    FirstWindow first = ChooseFirstWindow(c.firstUrl, c.commandLine);
    EXPECT_EQ(first.kind, c.kind) << "firstUrl '" << c.firstUrl << "'";
    EXPECT_EQ(first.gameUrl, c.gameUrl) << "firstUrl '" << c.firstUrl << "'";
  }
}

}  // namespace

#include "framework/app.h"

namespace {

TEST(ParseCommandLine, TakesTheFirstArgumentThatIsNoFlag) {
  struct Case {
    std::vector<std::u16string> arguments;
    std::u16string fileName;
  } cases[] = {
      {{}, u""},
      {{u"/silent", u"-x"}, u""},
      {{u"-x", u"http://a", u"http://b"}, u"http://a"},
      {{u"", u"/y"}, u""},
      {{u"游戏", u"-x"}, u"游戏"},
  };
  // One app serves all the cases, so SetCommandLine has to replace the arguments of the case
  // before.
  framework::CWinApp app;
  for (const Case& c : cases) {
    app.SetCommandLine(c.arguments);
    framework::CCommandLineInfo info;
    // The preset value shows that ParseCommandLine empties the field when no argument qualifies.
    info.m_strFileName = u"stale";
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_strFileName, c.fileName);
  }
}

}  // namespace
