/*
 * Decides by the length of firstUrl alone, so a two-byte value shows the launcher even when the
 * command line has a URL.
 */
#include "app/first_window.h"

#include "base/text.h"

namespace app {

FirstWindow ChooseFirstWindow(const std::string& firstUrl, const std::u16string& commandLineUrl) {
  if (firstUrl.size() > 2) return {FirstWindow::kGame, firstUrl};
  if (firstUrl.size() == 1 && !commandLineUrl.empty())
    return {FirstWindow::kGame, base::Utf16ToUtf8(commandLineUrl)};
  return {FirstWindow::kLauncher, {}};
}

}  // namespace app
