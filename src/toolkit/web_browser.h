// The embedded browser: a child window showing a web page, with the host's choices about the
// page's context menu, scroll bars and script dialogs, the page bridge offered to the page as
// window.external, and the navigation events routed to the owner. Each platform implements it
// in its own folder (toolkit/gtk/, toolkit/win32/) behind the Impl.
#pragma once

#include <memory>
#include <string>

#include "framework/window.h"
#include "toolkit/bridge.h"
#include "toolkit/browser_cache.h"
#include "toolkit/browser_events.h"

namespace toolkit {

// The document a browser shows, as get_Document hands it to a CWebPage. Each platform defines
// it; the browser keeps it.
class WebDocument;

class CWebBrowser : public framework::CWnd {
 public:
  CWebBrowser();
  ~CWebBrowser() override;
  CWebBrowser(const CWebBrowser&) = delete;
  CWebBrowser& operator=(const CWebBrowser&) = delete;

  bool Create(const std::u16string& windowName, UINT style, const framework::CRect& rect,
              framework::CWnd* parent, int controlId);
  void Navigate(const std::u16string& url);
  // The current document; null before the browser has been created or while it has none.
  // Valid until the next call or the browser's end.
  WebDocument* get_Document();
  // Silent: the page shows no script dialogs.
  void put_Silent(bool silent);
  // Lets the page's elements ask for full screen (FullScreenChanged tells the owner); until
  // then the page's requests fail, so a window without a full-screen state keeps its layout.
  // The Windows control decides this itself.
  void AllowFullScreen();
  // Where the navigation events go; null for nowhere.
  void SetEventHandler(IWebBrowserEvents* handler);
  // Runs a script in the current document, not waiting for it.
  void RunScript(const std::string& script);
  // Shows FailurePage(reason) in place of a document.
  void ShowFailurePage(const std::string& reason);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  struct Impl;

 protected:
  std::unique_ptr<Impl> m_impl;
};

// A browser with the host's UI controller: no context menu and no 3D border, scroll bars as
// asked, and a host object for the page.
class CWebBrowserEx : public CWebBrowser {
 public:
  // Applies the controller to the created browser; false before Create.
  bool AttachUIController(bool showScrollBars);
  // The page's window.external from now on; not owned, null for none.
  void SetExternal(const PageBridge* bridge);
  void DetachUIController();
};

// The serialised origin ("scheme://host", with ":port" when it isn't the scheme's default) of
// a URL as the platform's browser engine parses it, so that what the client trusts is what the
// engine loads; empty when the URL has no such origin (opaque ones included).
std::string SecurityOrigin(const std::string& url);

// Notes in the client's log that the top document at `url` did not load, and why. Only its
// origin: the rest of an address may carry the player's session.
void LogPageFailure(const std::string& url, const std::string& reason);

// What the player sees in place of a page that did not load: the reason, as text, and with
// `retryUrl` a link that tries it again.
std::string FailurePage(const std::string& reason, const std::string& retryUrl = "");

// The longest address a page is opened at, as engines accept them (about 2 MB); a longer one is
// refused, never cut, since a cut address can name another place.
constexpr size_t kMaxUrlBytes = 2 * 1024 * 1024;

}  // namespace toolkit
