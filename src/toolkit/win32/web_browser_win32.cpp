// The embedded browser on Windows: the WebBrowser control hosted in a plain child window.
#include <mshtml.h>
#include <wininet.h>

#include <algorithm>

#include "base/text.h"
#include "framework/win32/native_win32.h"
#include "toolkit/web_browser.h"
#include "toolkit/win32/browser_control.h"

namespace toolkit {

struct CWebBrowser::Impl {
  BrowserControl control;
};

CWebBrowser::CWebBrowser() : m_impl(new Impl) {}

CWebBrowser::~CWebBrowser() {
  if (m_document) m_document->Release();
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

void CWebBrowser::Navigate(const std::u16string& url) {
  InvokeNavigate(m_impl->control.Dispatch(), url);
}

WebDocument* CWebBrowser::get_Document() {
  if (m_document) m_document->Release();
  m_document = nullptr;
  InvokeGetDocument(m_impl->control.Dispatch(), &m_document);
  return m_document;
}

void CWebBrowser::put_Silent(bool silent) {
  InvokePutSilent(m_impl->control.Dispatch(), silent);
}

void CWebBrowser::RunScript(const std::string& script) {
  IHTMLDocument2* document = nullptr;
  IHTMLWindow2* window = nullptr;
  WebDocument* current = get_Document();
  if (current &&
      SUCCEEDED(current->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document))) &&
      document && SUCCEEDED(document->get_parentWindow(&window)) && window) {
    const std::u16string code = base::Utf8ToUtf16(script);
    BSTR text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(code.data()),
                                  static_cast<UINT>(code.size()));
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

IUnknown* CWebBrowser::GetControlUnknown() const {
  return m_impl->control.Unknown();
}

LRESULT CWebBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) m_impl->control.Resize(LOWORD(lParam), HIWORD(lParam));
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CWebBrowserEx -------------------------------------------------------------------------

CWebBrowserEx::CWebBrowserEx() {
  m_uiController.m_owner = this;
}

// The control goes before the objects it calls: closed and without its site first, then the
// event sink is unadvised, and only then do the sink and host object members go.
CWebBrowserEx::~CWebBrowserEx() {
  if (m_document) m_document->Release();
  m_document = nullptr;
  m_impl->control.Close();
  m_uiController.ConnectTo(nullptr);
  m_impl->control.Destroy();
  DestroyWindow();
}

bool CWebBrowserEx::AttachUIController(bool showScrollBars) {
  IUnknown* control = GetControlUnknown();
  if (control == nullptr) return false;
  IWebBrowser2* browser = nullptr;
  if (FAILED(control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))) ||
      browser == nullptr)
    return false;
  m_uiController.m_show3DBorder = FALSE;
  if (!showScrollBars) m_uiController.m_showScrollBars = FALSE;
  m_uiController.ConnectTo(browser);
  browser->Release();
  return true;
}

void CWebBrowserEx::SetExternal(IExternal* external) {
  m_hostObject.m_external = external;
  m_uiController.m_external = external ? &m_hostObject : nullptr;
  m_uiController.m_originPolicy = external;
}

void CWebBrowserEx::SetEventHandler(IWebBrowserEvents* handler) {
  CWebBrowser::SetEventHandler(handler);
  m_uiController.m_events = handler;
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
