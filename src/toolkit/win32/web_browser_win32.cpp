// The embedded browser on Windows: the WebBrowser control hosted in a plain child window.
#include <mshtml.h>
#include <wininet.h>

#include <algorithm>

#include "base/text.h"
#include "framework/win32/native_win32.h"
#include "toolkit/web_browser.h"
#include "toolkit/win32/browser_control.h"
#include "toolkit/win32/script_values_win32.h"
#include "toolkit/win32/web_document_win32.h"
#include "toolkit/win32/web_ui_controller.h"

namespace toolkit {

// The control goes before the objects it calls: the browser's end closes it and takes its
// site away first, then unadvises the event sink, and only then do the sink and the host
// object go.
struct CWebBrowser::Impl {
  BrowserControl control;
  WebDocument document;
  CExternalDispatch hostObject;
  CWebUIController uiController;

  void ReleaseDocument() {
    if (document.m_dispatch) document.m_dispatch->Release();
    document.m_dispatch = nullptr;
  }
};

CWebBrowser::CWebBrowser() : m_impl(new Impl) {
  m_impl->uiController.m_owner = this;
}

CWebBrowser::~CWebBrowser() {
  m_impl->ReleaseDocument();
  m_impl->control.Close();
  m_impl->uiController.ConnectTo(nullptr);
  m_impl->control.Destroy();
  DestroyWindow();
}

bool CWebBrowser::Create(const std::u16string& windowName, UINT style, const framework::CRect& rect,
                         framework::CWnd* parent, int controlId) {
  if (!CreateChild(parent, rect, style, controlId, windowName)) return false;
  if (SUCCEEDED(m_impl->control.Create(framework::WindowHandle(this)))) return true;
  DestroyWindow();
  return false;
}

// The control sends a query's non-ASCII characters in the system code page, which can't spell
// most of them; browsers send their UTF-8 bytes.
void CWebBrowser::Navigate(const std::u16string& url) {
  InvokeNavigate(m_impl->control.Dispatch(),
                 base::Utf8ToUtf16(base::EncodeWebAddress(base::Utf16ToUtf8(url))));
}

WebDocument* CWebBrowser::get_Document() {
  m_impl->ReleaseDocument();
  InvokeGetDocument(m_impl->control.Dispatch(), &m_impl->document.m_dispatch);
  return m_impl->document.m_dispatch ? &m_impl->document : nullptr;
}

void CWebBrowser::put_Silent(bool silent) {
  InvokePutSilent(m_impl->control.Dispatch(), silent);
}

void CWebBrowser::AllowFullScreen() {}

void CWebBrowser::SetEventHandler(IWebBrowserEvents* handler) {
  m_impl->uiController.m_events = handler;
}

// The control's about: scheme shows the HTML that follows it.
void CWebBrowser::ShowFailurePage(const std::string& reason) {
  Navigate(u"about:" + base::Utf8ToUtf16(FailurePage(reason)));
}

void CWebBrowser::RunScript(const std::string& script) {
  IHTMLDocument2* document = nullptr;
  IHTMLWindow2* window = nullptr;
  WebDocument* current = get_Document();
  if (current &&
      SUCCEEDED(current->m_dispatch->QueryInterface(IID_IHTMLDocument2,
                                                    reinterpret_cast<void**>(&document))) &&
      document && SUCCEEDED(document->get_parentWindow(&window)) && window) {
    const std::u16string code = base::Utf8ToUtf16(script);
    BSTR text = NewBstr(code);
    BSTR language = SysAllocString(L"JScript");
    VARIANT result;
    VariantInit(&result);
    if (text && language) window->execScript(text, language, &result);
    VariantClear(&result);
    SysFreeString(language);
    SysFreeString(text);
  }
  if (window) window->Release();
  if (document) document->Release();
}

LRESULT CWebBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) m_impl->control.Resize(LOWORD(lParam), HIWORD(lParam));
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  // The host window only holds the control: the keys belong in the page.
  if (message == WM_SETFOCUS) m_impl->control.Focus();
  return result;
}

// ---- CWebBrowserEx -------------------------------------------------------------------------

bool CWebBrowserEx::AttachUIController(bool showScrollBars) {
  IUnknown* control = m_impl->control.Unknown();
  if (control == nullptr) return false;
  IWebBrowser2* browser = nullptr;
  if (FAILED(control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))) ||
      browser == nullptr)
    return false;
  CWebUIController& controller = m_impl->uiController;
  controller.m_show3DBorder = FALSE;
  if (!showScrollBars) controller.m_showScrollBars = FALSE;
  controller.ConnectTo(browser);
  browser->Release();
  return true;
}

void CWebBrowserEx::SetExternal(const PageBridge* bridge) {
  m_impl->hostObject.m_bridge = bridge;
  m_impl->uiController.m_external = bridge ? &m_impl->hostObject : nullptr;
  m_impl->uiController.m_bridge = bridge;
}

void CWebBrowserEx::DetachUIController() {
  m_impl->uiController.ConnectTo(nullptr);
}

// WinINet's parser is the one the control's own downloads go through.
std::string SecurityOrigin(const std::string& url) {
  const std::u16string wide = base::Utf8ToUtf16(url);
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = 1;
  if (wide.empty() ||
      !InternetCrackUrlW(reinterpret_cast<const wchar_t*>(wide.c_str()), 0, 0, &parts))
    return {};
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  if ((parts.nScheme != INTERNET_SCHEME_HTTP && !secure) || parts.dwHostNameLength == 0) return {};
  std::u16string host(reinterpret_cast<const char16_t*>(parts.lpszHostName),
                      parts.dwHostNameLength);
  std::transform(host.begin(), host.end(), host.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; });
  std::string origin = std::string(secure ? "https" : "http") + "://" + base::Utf16ToUtf8(host);
  if (parts.nPort != (secure ? 443 : 80)) origin += ":" + std::to_string(parts.nPort);
  return origin;
}

}  // namespace toolkit
