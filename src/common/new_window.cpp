/*
 * Opens a web link in the desktop's browser when its initiator passes OriginAllowed, and logs the
 * decision either way.
 */
#include "common/new_window.h"

#include "base/log.h"
#include "base/text.h"
#include "framework/shell.h"
#include "framework/window.h"
#include "toolkit/bridge.h"

namespace common {

void OpenNewWindow(const std::string& url, const std::string& initiatorOrigin,
                   const std::vector<std::string>& origins) {
  // An empty origin only changes the wording here; whether it may open anything is left to
  // OriginAllowed below.
  const std::string who = initiatorOrigin.empty() ? "a page without a click" : initiatorOrigin;
  if (!base::IsWebLink(url) || !toolkit::OriginAllowed(initiatorOrigin, origins)) {
    base::Log("page: a new window asked for by " + who + " opens nothing");
    return;
  }
  base::Log("page: a new window asked for by " + who + " opens in the desktop's browser");
  framework::ShellOpen(base::Utf8ToUtf16(url));
}

}  // namespace common
