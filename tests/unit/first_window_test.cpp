// The choice of the first window from firstUrl and the command line.
#include <gtest/gtest.h>

#include "app/first_window.h"

namespace {

using app::ChooseFirstWindow;
using app::FirstWindow;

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
