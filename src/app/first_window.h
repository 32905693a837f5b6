// Start-up decision: which window the client shows first.
#pragma once

#include <string>

namespace app {

struct FirstWindow {
  enum Kind { kLauncher, kGame } kind = kLauncher;
  std::string gameUrl;  // for kGame: firstUrl as written, or the command-line URL in ANSI
};

// A firstUrl of three or more bytes opens the game on it. One byte means: open the game on
// the command-line URL if there is one. Anything else, or no command-line URL, shows the
// launcher.
FirstWindow ChooseFirstWindow(const std::string& firstUrl, const std::u16string& commandLineUrl);

}  // namespace app
