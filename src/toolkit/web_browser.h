// The embedded browser: a child window showing a web page, with the host's choices about the
// page's context menu, scroll bars and script dialogs, a host object offered to the page as
// window.external, and the navigation events routed to the owner.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/window.h"
#include "toolkit/browser_cache.h"
#include "toolkit/script_value.h"

namespace toolkit {

class CWebBrowser;

// The document a browser currently shows; the page script access calls into it.
struct WebDocument {
  CWebBrowser* browser = nullptr;
};

// What the owner of a browser hears about its navigations.
class IWebBrowserEvents {
 public:
  virtual ~IWebBrowserEvents() = default;
  // Before the main frame or a frame navigates; setting *cancel stops the navigation.
  virtual void BeforeNavigate2(CWebBrowser* browser, const std::u16string& url,
                               const std::u16string& frameName, bool* cancel) {}
  virtual void NavigateComplete2(CWebBrowser* browser, const std::u16string& url) {}
  virtual void DocumentComplete(CWebBrowser* browser, const std::u16string& url) {}
};

class CWebUIController {
 public:
  // Connects to a browser, disconnecting from the previous one first; null only disconnects.
  HRESULT ConnectTo(CWebBrowser* browser);

  IExternal* m_external = nullptr;  // not owned
  bool m_show3DBorder = true;
  bool m_showScrollBars = true;
  CWebBrowser* m_browser = nullptr;
};

class CWebBrowser : public framework::CWnd {
 public:
  CWebBrowser();
  ~CWebBrowser() override;

  bool Create(const std::u16string& windowName, UINT style, const framework::CRect& rect,
              framework::CWnd* parent, int controlId);
  void Navigate(const std::u16string& url);
  // Null before the browser has been created.
  WebDocument* get_Document();
  // Silent: the page shows no script dialogs.
  void put_Silent(bool silent);

  void SetEventHandler(IWebBrowserEvents* handler) { m_events = handler; }

  // Calls the page's global function `name` with string arguments; false when there is no
  // such function or it threw. Waits for the page.
  bool CallPageFunction(const std::u16string& name, const std::vector<std::u16string>& args,
                        ScriptValue* result);

  // Runs a script in the current document, not waiting for it.
  void RunScript(const std::string& script);

  // The controller's settings take effect (context menu, scroll bars, window.external).
  void ApplyController(CWebUIController* controller);

  struct Impl;

 protected:
  std::unique_ptr<Impl> m_impl;
  IWebBrowserEvents* m_events = nullptr;
  WebDocument m_document;
};

class CWebBrowserEx : public CWebBrowser {
 public:
  ~CWebBrowserEx() override;
  bool AttachUIController(bool showScrollBars);
  void SetExternal(IExternal* external);
  void DetachUIController() { m_uiController.ConnectTo(nullptr); }

  CWebUIController m_uiController;
};

}  // namespace toolkit
