/*
 * Makes the launcher's decisions without keeping state: whether a navigation hands over a game,
 * whether its initiators may do so, and which keys get through.
 */
#include "launcher/handoff.h"

#include "framework/winapi.h"
#include "toolkit/bridge.h"

namespace launcher {

bool GameUrlFromNavigation(const std::string& url, const std::string& header,
                           std::string* gameUrl) {
  if (header.empty()) return false;  // no header: nothing hands over, the page browses on
  // With the header "game:", "game:abc" gives "abc", while "x?game:abc" is handed over whole.
  const size_t at = url.find(header);
  if (at == std::string::npos) return false;
  *gameUrl = at == 0 ? url.substr(header.size()) : url;
  return true;
}

std::string HandOffRefusal(const std::vector<std::string>& initiators,
                           const std::vector<std::string>& origins) {
  if (initiators.empty()) return "a document of unknown origin";
  for (const std::string& origin : initiators) {
    if (toolkit::OriginAllowed(origin, origins)) continue;
    if (initiators.size() == 1) return origin;
    return origin + ", on the page when a script handed over";
  }
  return "";
}

framework::KeyAnswer FilterLauncherKey(unsigned message, unsigned key, bool ctrlOrShift) {
  if (message != WM_KEYDOWN) return framework::KeyAnswer::kDialogDefault;
  // Tested before the modifiers, so Enter and Esc pass on even with Ctrl or Shift held.
  if (key == VK_RETURN || key == VK_ESCAPE) return framework::KeyAnswer::kPassOn;
  // The function keys have consecutive codes, so adding 11 to F1 reaches F12.
  if (key >= VK_F1 && key <= VK_F1 + 11) return framework::KeyAnswer::kSwallow;
  if (ctrlOrShift) return framework::KeyAnswer::kSwallow;
  return framework::KeyAnswer::kDialogDefault;
}

}  // namespace launcher
