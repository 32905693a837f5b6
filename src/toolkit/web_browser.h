// The embedded browser: a child window showing a web page, with the host's choices about the
// page's context menu, scroll bars and script dialogs, a host object offered to the page as
// window.external, and the navigation events routed to the owner. The classes themselves
// (CWebBrowser, CWebBrowserEx, CWebUIController, WebDocument) come from the platform's
// web_browser_native.h, which the build puts on the include path.
#pragma once

#include "toolkit/browser_cache.h"
#include "toolkit/browser_events.h"
#include "toolkit/script_value.h"

#include "web_browser_native.h"

#include <string>

namespace toolkit {

// The serialised origin ("scheme://host", with ":port" when it isn't the scheme's default) of
// a URL as the platform's browser engine parses it, so that what the client trusts is what the
// engine loads; empty when the URL has no such origin (opaque ones included).
std::string SecurityOrigin(const std::string& url);

// Notes in the client's log that the top document at `url` did not load, and why. Only its
// origin: the rest of an address may carry the player's session.
void LogPageFailure(const std::string& url, const std::string& reason);

}  // namespace toolkit
