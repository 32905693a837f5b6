// The WebKitGTK side of the embedded browser: the document handle, the UI controller that
// the view applies, and the browser window around the web view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/window.h"
#include "toolkit/script_value.h"
#include "toolkit/web_browser.h"

namespace toolkit {

class CWebBrowser;

// The document a browser currently shows; the page script access calls into it.
struct WebDocument {
  CWebBrowser* browser = nullptr;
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

  // Calls the page's global function `name` with string arguments. With `result`, waits for
  // the page (input and page calls are held meanwhile) and answers false when there is no such
  // function, it threw or it didn't return in time; without, only starts the call.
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
