// The launcher backdrop's key filter, for the keys whose pre-translation reaches it: those
// aimed at the backdrop itself, and Enter and Esc passed on by its page; and the hand-off of
// the game by the login page's navigation.
#include <gtest/gtest.h>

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

}  // namespace
