// The container side of the WebBrowser ActiveX control: the sites that host it in place in a
// window, and the three automation members that the browser uses.
#pragma once

#include <ole2.h>

#include <string>

namespace toolkit {

// Dispatch ids of the control's automation members.
constexpr DISPID kDispidNavigate = 104;
constexpr DISPID kDispidDocument = 203;
constexpr DISPID kDispidSilent = 551;

// Navigate(url) with Flags, TargetFrameName, PostData and Headers as null references.
HRESULT InvokeNavigate(IDispatch* control, const std::u16string& url);
// The document property; *document gets a reference or stays null.
HRESULT InvokeGetDocument(IDispatch* control, IDispatch** document);
HRESULT InvokePutSilent(IDispatch* control, bool silent);

// Hosts one control in place in a window that the caller owns.
class BrowserControl {
 public:
  BrowserControl();
  ~BrowserControl();
  BrowserControl(const BrowserControl&) = delete;
  BrowserControl& operator=(const BrowserControl&) = delete;

  // Creates CLSID_WebBrowser and activates it in place over the client area of `window`.
  HRESULT Create(HWND window);
  // The control follows its window's client area.
  void Resize(int width, int height);
  // Gives the keyboard to the control itself: it is made UI-active, and the focus goes on from
  // its host window to the document's window, else the control's own, unless the control took
  // it already.
  void Focus();
  // Closes the control and takes its site away; it calls none of its host's objects after.
  void Close();
  // Closes the control if still open and lets it go.
  void Destroy();

  IUnknown* Unknown() const { return m_control; }
  IDispatch* Dispatch() const { return m_dispatch; }

 private:
  class Site;

  Site* m_site = nullptr;
  HWND m_window = nullptr;
  IUnknown* m_control = nullptr;
  IDispatch* m_dispatch = nullptr;
  bool m_closed = false;
  bool m_focusing = false;
};

}  // namespace toolkit
