// The Windows side of the embedded browser: the WebBrowser ActiveX control hosted in a plain
// child window, with the UI controller and host object of web_ui_controller.h.
#pragma once

#include <memory>
#include <string>

#include "framework/window.h"
#include "toolkit/browser_events.h"
#include "toolkit/win32/web_ui_controller.h"

namespace toolkit {

// The control's current document, as its automation interface hands it out.
using WebDocument = IDispatch;

class CWebBrowser : public framework::CWnd {
 public:
  CWebBrowser();
  ~CWebBrowser() override;

  bool Create(const std::u16string& windowName, UINT style, const framework::CRect& rect,
              framework::CWnd* parent, int controlId);
  void Navigate(const std::u16string& url);
  // The current document; null before the browser has been created or while it has none. The
  // browser keeps the reference until the next call or its end.
  WebDocument* get_Document();
  // Silent: the page shows no script dialogs.
  void put_Silent(bool silent);

  virtual void SetEventHandler(IWebBrowserEvents* handler) { m_events = handler; }

  // Runs a script in the current document, not waiting for it.
  void RunScript(const std::string& script);

  // The control, or null before it has been created. No reference is added.
  IUnknown* GetControlUnknown() const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  struct Impl;

 protected:
  std::unique_ptr<Impl> m_impl;
  IWebBrowserEvents* m_events = nullptr;
  IDispatch* m_document = nullptr;
};

class CWebBrowserEx : public CWebBrowser {
 public:
  CWebBrowserEx();
  ~CWebBrowserEx() override;
  bool AttachUIController(bool showScrollBars);
  void SetExternal(IExternal* external);
  void DetachUIController() { m_uiController.ConnectTo(nullptr); }
  void SetEventHandler(IWebBrowserEvents* handler) override;

  CExternalDispatch m_hostObject;
  CWebUIController m_uiController;
};

}  // namespace toolkit
