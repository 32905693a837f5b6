// The launcher backdrop's key filter, for the keys whose pre-translation reaches it: those
// aimed at the backdrop itself, and Enter and Esc passed on by its page; and the hand-off of
// the game by the login page's navigation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/winapi.h"
#include "launcher/handoff.h"

namespace {

using framework::KeyAnswer;

TEST(LauncherKeys, FilterTable) {
  struct Case {
    const char* name;
    unsigned message, key;
    bool ctrlOrShift;
    KeyAnswer expected;
  } const cases[] = {
      {"Enter passes on", WM_KEYDOWN, VK_RETURN, false, KeyAnswer::kPassOn},
      {"Esc passes on, even with Shift", WM_KEYDOWN, VK_ESCAPE, true, KeyAnswer::kPassOn},
      {"F1 is swallowed", WM_KEYDOWN, VK_F1, false, KeyAnswer::kSwallow},
      {"F12 is swallowed", WM_KEYDOWN, VK_F1 + 11, false, KeyAnswer::kSwallow},
      {"F13 is not a function key here", WM_KEYDOWN, VK_F1 + 12, false, KeyAnswer::kDialogDefault},
      {"Shift+A is swallowed", WM_KEYDOWN, 'A', true, KeyAnswer::kSwallow},
      {"a plain letter goes the default way", WM_KEYDOWN, 'A', false, KeyAnswer::kDialogDefault},
      {"releases go the default way", WM_KEYUP, VK_F1, true, KeyAnswer::kDialogDefault},
      {"Alt+F4 goes the default way", WM_SYSKEYDOWN, VK_F1 + 3, false, KeyAnswer::kDialogDefault},
  };
  for (const Case& c : cases)
    EXPECT_EQ(launcher::FilterLauncherKey(c.message, c.key, c.ctrlOrShift), c.expected) << c.name;
}

TEST(LauncherHandOff, OnlyANavigationCarryingTheHeaderHandsOver) {
  const std::string header = "client://loadgame|";
  struct Case {
    std::string url, header;
    bool handed;
    std::string gameUrl;
  } const cases[] = {
      {header + "http://game.example/play?sid=1", header, true, "http://game.example/play?sid=1"},
      {"http://login.example/go?to=" + header + "x", header, true,
       "http://login.example/go?to=" + header + "x"},
      {"CLIENT://LOADGAME|http://game.example/", header, false, ""},
      {"http://login.example/", header, false, ""},
      {"http://login.example/", "", false, ""},  // no header: nothing hands over
      {"", "", false, ""},
  };
  for (const Case& c : cases) {
    std::string gameUrl;
    EXPECT_EQ(launcher::GameUrlFromNavigation(c.url, c.header, &gameUrl), c.handed) << c.url;
    EXPECT_EQ(gameUrl, c.gameUrl) << c.url;
  }
}

// The documents that may have started a hand-off all have to be trusted: one named by the
// engine, or every document on the page when a script handed over.
TEST(LauncherHandOff, IsRefusedFromTheFirstUntrustedDocumentThatMayHaveStartedIt) {
  const std::vector<std::string> trusted = {"http://login.example", "https://pay.example"};
  struct Case {
    std::vector<std::string> initiators, origins;
    std::string refusal;
  } const cases[] = {
      {{"http://login.example"}, trusted, ""},
      {{"http://login.example", "https://pay.example"}, trusted, ""},
      {{"http://ads.example"}, trusted, "http://ads.example"},
      {{"http://login.example", "http://ads.example"},
       trusted,
       "http://ads.example, on the page when a script handed over"},
      {{"null"}, trusted, "null"},  // a sandboxed document
      {{"http://login.example", "null"}, trusted, "null, on the page when a script handed over"},
      {{}, trusted, "a document of unknown origin"},
      {{"http://ads.example"}, {"*"}, ""},
      {{"null"}, {"*"}, "null"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(launcher::HandOffRefusal(c.initiators, c.origins), c.refusal) << c.refusal;
}

}  // namespace
