// The launcher backdrop's key filter, for the keys whose pre-translation reaches it: those
// aimed at the backdrop itself, and Enter and Esc passed on by its page.
#include <gtest/gtest.h>

#include "framework/winapi.h"
#include "launcher/handoff.h"

namespace {

using launcher::LauncherKey;

TEST(LauncherKeys, FilterTable) {
  struct Case {
    const char* name;
    unsigned message, key;
    bool ctrlOrShift;
    LauncherKey expected;
  } const cases[] = {
      {"Enter passes on", WM_KEYDOWN, VK_RETURN, false, LauncherKey::kPassOn},
      {"Esc passes on, even with Shift", WM_KEYDOWN, VK_ESCAPE, true, LauncherKey::kPassOn},
      {"F1 is swallowed", WM_KEYDOWN, VK_F1, false, LauncherKey::kSwallow},
      {"F12 is swallowed", WM_KEYDOWN, VK_F1 + 11, false, LauncherKey::kSwallow},
      {"F13 is not a function key here", WM_KEYDOWN, VK_F1 + 12, false, LauncherKey::kDefault},
      {"Shift+A is swallowed", WM_KEYDOWN, 'A', true, LauncherKey::kSwallow},
      {"a plain letter goes the default way", WM_KEYDOWN, 'A', false, LauncherKey::kDefault},
      {"releases go the default way", WM_KEYUP, VK_F1, true, LauncherKey::kDefault},
      {"Alt+F4 goes the default way", WM_SYSKEYDOWN, VK_F1 + 3, false, LauncherKey::kDefault},
  };
  for (const Case& c : cases)
    EXPECT_EQ(launcher::FilterLauncherKey(c.message, c.key, c.ctrlOrShift), c.expected) << c.name;
}

}  // namespace
