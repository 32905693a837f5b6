// The UI controller: the control's event sink and the documents' UI handler.
#include <exdispid.h>
#include <mshtml.h>

#include <cctype>
#include <cstdio>

#include "base/text.h"
#include "toolkit/web_browser.h"
#include "toolkit/win32/web_ui_controller.h"

namespace toolkit {
namespace {

constexpr DWORD kNo3DBorder = 4;  // DOCHOSTUIFLAG_NO3DBORDER
constexpr DWORD kScrollNo = 8;    // DOCHOSTUIFLAG_SCROLL_NO

// Takes the pointer's address so that a released pointer can't be released twice. Null is fine,
// which lets the callers run one clean-up whichever step failed.
template <typename T>
void ReleaseAndClear(T** pointer) {
  if (*pointer) (*pointer)->Release();
  *pointer = nullptr;
}

HRESULT FindEventsConnection(IWebBrowser2* browser, IConnectionPoint** point) {
  *point = nullptr;
  IConnectionPointContainer* container = nullptr;
  HRESULT hr =
      browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  // A query that reports success but hands out nothing becomes E_NOINTERFACE, so the container is
  // used only when there is one.
  if (FAILED(hr) || container == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;
  hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, point);
  container->Release();
  // Keeps the promise that success means a usable point: ConnectTo calls through it without
  // testing for null. The caller releases it.
  if (SUCCEEDED(hr) && *point == nullptr) hr = E_POINTER;
  return hr;
}

// The argument `fromEnd` places before the last one: the event's arguments are reversed.
const VARIANT* EventArgument(const DISPPARAMS& params, UINT fromEnd) {
  // With seven arguments, 0 reads element 6 and 6 reads element 0, while 7 gives null. Callers
  // must test the count or the pointer before they read the argument.
  return fromEnd < params.cArgs ? &params.rgvarg[params.cArgs - 1 - fromEnd] : nullptr;
}

// A string argument, passed by value or as a reference to a variant.
std::u16string ArgumentText(const VARIANT* arg) {
  // One level of reference is followed; a value of another type, a missing argument or a null
  // string gives empty text.
  if (arg && arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) arg = arg->pvarVal;
  if (arg == nullptr || arg->vt != VT_BSTR || arg->bstrVal == nullptr) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(arg->bstrVal),
                        SysStringLen(arg->bstrVal));
}

// The frame or iframe element that holds `document`; null for the top document.
IHTMLElement* FrameElementOf(IHTMLDocument2* document) {
  // Goes from the document to its window, to the frame element, to its IHTMLElement face. The
  // first step that fails ends the chain with `element` still null, so a refused step looks the
  // same as a top document. The element comes with a reference for the caller.
  IHTMLWindow2* window = nullptr;
  IHTMLWindow4* window4 = nullptr;
  IHTMLFrameBase* frameBase = nullptr;
  IHTMLElement* element = nullptr;
  if (SUCCEEDED(document->get_parentWindow(&window)) && window &&
      SUCCEEDED(
          window->QueryInterface(__uuidof(IHTMLWindow4), reinterpret_cast<void**>(&window4))) &&
      window4 && SUCCEEDED(window4->get_frameElement(&frameBase)) && frameBase)
    frameBase->QueryInterface(IID_IHTMLElement, reinterpret_cast<void**>(&element));
  ReleaseAndClear(&frameBase);
  ReleaseAndClear(&window4);
  ReleaseAndClear(&window);
  return element;
}

// Whether a frame element's sandbox attribute takes its document's origin away: present,
// without the allow-same-origin token.
bool SandboxMakesOpaque(IHTMLElement* element) {
  VARIANT value;
  VariantInit(&value);
  BSTR attribute = SysAllocString(L"sandbox");
  bool opaque = false;
  // VT_NULL or VT_EMPTY means that the element has no sandbox attribute, which leaves the origin
  // alone.
  if (SUCCEEDED(element->getAttribute(attribute, 0, &value)) && value.vt != VT_NULL &&
      value.vt != VT_EMPTY) {
    // An attribute that is present but not a string counts as one without tokens, and so as
    // opaque.
    std::string tokens = value.vt == VT_BSTR ? base::Utf16ToUtf8(ArgumentText(&value)) : "";
    for (char& c : tokens) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The spaces at both ends let a single search match whole tokens: "allow-scripts
    // Allow-Same-Origin" becomes " allow-scripts allow-same-origin " and matches, while
    // "allow-same-origin-x" does not.
    tokens = " " + tokens + " ";
    for (char& c : tokens)
      if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
    opaque = tokens.find(" allow-same-origin ") == std::string::npos;
  }
  SysFreeString(attribute);
  VariantClear(&value);
  return opaque;
}

}  // namespace

// Forwards the two calls that shape how a page looks and behaves to the controller, so foreign
// documents match the others, and answers the rest itself. The controller owns it through
// m_foreignHandler, so m_owner outlives it.
class CWebUIController::ForeignDocumentHandler : public IDocHostUIHandler {
 public:
  explicit ForeignDocumentHandler(CWebUIController* owner) : m_owner(owner) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The events interfaces are not offered here: this object has its own identity, apart from the
    // controller's, and only handles documents.
    if (iid != IID_IUnknown && iid != IID_IDocHostUIHandler) return E_NOINTERFACE;
    *out = static_cast<IDocHostUIHandler*>(this);
    AddRef();
    return S_OK;
  }
  // References to this handler are counted on the controller, which it can't outlast; neither
  // count deletes anything.
  STDMETHODIMP_(ULONG) AddRef() override { return m_owner->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_owner->Release(); }
  STDMETHODIMP ShowContextMenu(DWORD id, POINT* point, IUnknown* target,
                               IDispatch* object) override {
    return m_owner->ShowContextMenu(id, point, target, object);
  }
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override { return m_owner->GetHostInfo(info); }
  STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                      IOleInPlaceUIWindow*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP HideUI() override { return E_NOTIMPL; }
  STDMETHODIMP UpdateUI() override { return E_NOTIMPL; }
  STDMETHODIMP EnableModeless(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetOptionKeyPath(LPOLESTR*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget**) override { return E_NOTIMPL; }
  STDMETHODIMP GetExternal(IDispatch** out) override {
    // Cleared so that a caller that overlooks the error code still finds no object.
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP FilterDataObject(IDataObject*, IDataObject**) override { return E_NOTIMPL; }

 private:
  CWebUIController* m_owner;
};

// The handler only stores `this`, so it may be handed out before the controller is fully built.
CWebUIController::CWebUIController() : m_foreignHandler(new ForeignDocumentHandler(this)) {}

CWebUIController::~CWebUIController() {
  // The control holds a pointer to this sink until Unadvise, so the connection has to end before
  // the object does.
  ConnectTo(nullptr);
}

// ---- identity ------------------------------------------------------------------------------

STDMETHODIMP CWebUIController::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // Both bases bring their own IUnknown, so each interface needs the cast to its own face.
  // IUnknown is answered with the handler face every time, because COM compares that pointer to
  // tell whether two interfaces belong to one object.
  if (iid == DIID_DWebBrowserEvents2 || iid == IID_IDispatch) {
    *out = static_cast<DWebBrowserEvents2*>(this);
  } else if (iid == IID_IDocHostUIHandler || iid == IID_IUnknown) {
    *out = static_cast<IDocHostUIHandler*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CWebUIController::AddRef() {
  return ++m_refCount;
}

STDMETHODIMP_(ULONG) CWebUIController::Release() {
  return --m_refCount;
}

// ---- events --------------------------------------------------------------------------------

STDMETHODIMP CWebUIController::GetTypeInfoCount(UINT*) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::GetTypeInfo(UINT, LCID, ITypeInfo**) {
  return E_NOTIMPL;
}

// The control raises its events by DISPID, so the sink has no names to resolve.
STDMETHODIMP CWebUIController::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                      EXCEPINFO*, UINT*) {
  if (params == nullptr) return E_INVALIDARG;
  // A navigation brings a new document, which has no handler of ours yet, so it is hooked each
  // time, for frames as well as for the top page. This comes before RouteEvent, so that the
  // handler is in place when m_events hears of the navigation.
  if (id == DISPID_NAVIGATECOMPLETE2) {
    const VARIANT* frame = EventArgument(*params, 0);
    // The count is tested first because EventArgument gives null when there are no arguments.
    if (params->cArgs < 2 || frame->vt != VT_DISPATCH) return E_INVALIDARG;
    HookDocument(frame->pdispVal);
  }
  // Refusing downloads and logging failures happen here and not in RouteEvent, which does nothing
  // while m_events is null.
  if (id == DISPID_FILEDOWNLOAD) RefuseDownload(*params);
  if (id == DISPID_NAVIGATEERROR) LogNavigateError(*params);
  RouteEvent(id, *params);
  return S_OK;
}

// FileDownload(active document, cancel): no page downloads a file through the client; an
// active document is a page that will be shown, which goes on.
void CWebUIController::RefuseDownload(const DISPPARAMS& params) {
  const VARIANT* active = EventArgument(params, 0);
  const VARIANT* cancel = EventArgument(params, 1);
  // The answer is written through this pointer, so its exact type is checked before the write.
  if (cancel == nullptr || cancel->vt != (VT_BYREF | VT_BOOL) || cancel->pboolVal == nullptr)
    return;
  // A missing flag, or one of another type, counts as a plain download and is cancelled.
  if (active && active->vt == VT_BOOL && active->boolVal == VARIANT_TRUE) return;
  *cancel->pboolVal = VARIANT_TRUE;
}

// NavigateError(frame, URL, target frame, status code, cancel), for the top document only.
void CWebUIController::LogNavigateError(const DISPPARAMS& params) {
  // Null when there are fewer than four arguments; the count test in the next line returns before
  // it is read.
  const VARIANT* status = EventArgument(params, 3);
  if (params.cArgs < 5 || !IsTopFrame(EventArgument(params, 0))) return;
  if (status->vt == (VT_BYREF | VT_VARIANT) && status->pvarVal) status = status->pvarVal;
  // A status of another type is logged as code 0, "error 0x00000000".
  const long code = status->vt == VT_I4 ? status->lVal : 0;
  char reason[32];
  // The control reports either an HTTP status or a negative HRESULT in the same argument: 404
  // gives "HTTP 404", and -2146697211 gives "error 0x800C0005".
  if (code >= 400 && code < 600)
    std::snprintf(reason, sizeof reason, "HTTP %ld", code);
  else
    std::snprintf(reason, sizeof reason, "error 0x%08lX", static_cast<unsigned long>(code));
  LogPageFailure(base::Utf16ToUtf8(ArgumentText(EventArgument(params, 1))), reason);
}

void CWebUIController::RouteEvent(DISPID id, const DISPPARAMS& params) {
  if (m_events == nullptr) return;
  const std::u16string url = ArgumentText(EventArgument(params, 1));
  // With two arguments or more the frame argument can't be null, which IsTopFrame relies on.
  // NavigateComplete2 is passed on for any frame, TopDocumentChanged after it and for the top one
  // alone.
  if (id == DISPID_NAVIGATECOMPLETE2 && params.cArgs >= 2) {
    m_events->NavigateComplete2(m_owner, url);
    if (IsTopFrame(EventArgument(params, 0))) m_events->TopDocumentChanged(m_owner, url);
  }
  if (id == DISPID_DOCUMENTCOMPLETE && params.cArgs >= 2) m_events->DocumentComplete(m_owner, url);
  // BeforeNavigate2 has seven arguments: 0 is the frame, 1 the URL, 3 the target frame's name and
  // 6 the cancel flag. With fewer, the event is not passed on.
  if (id != DISPID_BEFORENAVIGATE2 || params.cArgs < 7) return;
  const VARIANT* cancelArg = EventArgument(params, 6);
  if (cancelArg->vt != (VT_BYREF | VT_BOOL) || cancelArg->pboolVal == nullptr) return;
  bool cancel = false;
  const std::string origin = FrameOrigin(EventArgument(params, 0));
  // No origin is passed as an empty list; an opaque one is passed as the single entry "null".
  m_events->BeforeNavigate2(m_owner, url, ArgumentText(EventArgument(params, 3)),
                            origin.empty() ? std::vector<std::string>() : std::vector{origin},
                            &cancel);
  // Written only to cancel, so a flag that is already set is never taken back.
  if (cancel) *cancelArg->pboolVal = VARIANT_TRUE;
}

// The control itself, not one of its frames: COM identity is the IUnknown.
bool CWebUIController::IsTopFrame(const VARIANT* frame) const {
  if (m_browser == nullptr || frame->vt != VT_DISPATCH || frame->pdispVal == nullptr) return false;
  IUnknown* mine = nullptr;
  IUnknown* theirs = nullptr;
  // The frame may arrive as any of the object's interfaces, so the raw pointers could differ for
  // the same object. Asking both for IUnknown makes them comparable.
  m_browser->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
  frame->pdispVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
  // Without the null test, two failed queries would compare equal. Both references are still held
  // here, so neither address can have been reused.
  const bool same = mine != nullptr && mine == theirs;
  ReleaseAndClear(&mine);
  ReleaseAndClear(&theirs);
  return same;
}

HRESULT CWebUIController::ConnectTo(IWebBrowser2* browser) {
  // The old connection is undone while m_browser and its cookie still belong together: the cookie
  // means something only to the connection point that issued it.
  if (m_browser) {
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(FindEventsConnection(m_browser, &point))) point->Unadvise(m_adviseCookie);
    ReleaseAndClear(&point);
    m_adviseCookie = 0;
    ReleaseAndClear(&m_browser);
  }
  m_browser = browser;
  if (m_browser == nullptr) return S_OK;
  // The old browser was released above, so a caller that reconnects the same one must hold its own
  // reference across this call, as AttachUIController does.
  m_browser->AddRef();
  IConnectionPoint* point = nullptr;
  HRESULT hr = FindEventsConnection(m_browser, &point);
  // If this fails the browser stays held without a connection, and the next ConnectTo or the
  // destructor releases it.
  if (SUCCEEDED(hr)) hr = point->Advise(static_cast<DWebBrowserEvents2*>(this), &m_adviseCookie);
  ReleaseAndClear(&point);
  return hr;
}

void CWebUIController::HookDocument(IDispatch* dispatch) {
  if (dispatch == nullptr) return;
  IWebBrowser2* frame = nullptr;
  IDispatch* document = nullptr;
  ICustomDoc* custom = nullptr;
  // Anything that is not a browser, has no document yet, or whose document takes no custom handler
  // is passed over without an error.
  if (SUCCEEDED(dispatch->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&frame))) &&
      frame && SUCCEEDED(frame->get_Document(&document)) && document &&
      SUCCEEDED(
          document->QueryInterface(__uuidof(ICustomDoc), reinterpret_cast<void**>(&custom))) &&
      custom) {
    // The choice between the two handlers is what decides whether a page finds window.external. It
    // is made per document, so a page and the frames inside it may get different ones.
    if (MayUseExternal(frame))
      custom->SetUIHandler(static_cast<IDocHostUIHandler*>(this));
    else
      custom->SetUIHandler(m_foreignHandler.get());
  }
  ReleaseAndClear(&custom);
  ReleaseAndClear(&document);
  ReleaseAndClear(&frame);
}

// The control names the frame that navigates, not the document that asked for it: the
// frame's current document stands for it, which is right for a frame that navigates itself.
// Judged as the bridge judges it, through the frames that hold it, so that a sandboxed frame
// has no origin although its address is the login server's.
std::string CWebUIController::FrameOrigin(const VARIANT* frame) {
  IWebBrowser2* browser = nullptr;
  // Without a browser behind the argument there is no origin, and RouteEvent then passes an empty
  // list.
  if (frame == nullptr || frame->vt != VT_DISPATCH || frame->pdispVal == nullptr ||
      FAILED(
          frame->pdispVal->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))) ||
      browser == nullptr)
    return "";
  const std::string origin = EffectiveOrigin(DocumentChain(browser));
  browser->Release();
  return origin;
}

// The document's own origin decides, so that a foreign frame inside an accepted page stays out.
bool CWebUIController::MayUseExternal(IWebBrowser2* frame) {
  // Without m_external, this handler's GetExternal answers E_NOTIMPL on its own, so there is
  // nothing to withhold.
  if (m_external == nullptr || m_bridge == nullptr) return true;
  return m_bridge->AcceptsOrigin(EffectiveOrigin(DocumentChain(frame)));
}

std::string CWebUIController::EffectiveOrigin(const std::vector<DocumentLink>& chain) {
  std::string origin;
  // The loop goes on after the origin is found, because a sandboxed frame further out still turns
  // it into "null". For a blank frame inside an https page the result is the page's origin; if
  // that page sits in a sandboxed frame itself, it is "null".
  for (const DocumentLink& link : chain) {
    if (link.sandboxed) return "null";
    // A prefix test, so about:blank followed by a fragment counts as blank too, as does an empty
    // address.
    const bool blank = link.url.empty() || link.url.rfind("about:blank", 0) == 0;
    if (origin.empty() && !blank) origin = SecurityOrigin(link.url);
    // Going on to the next link here would give, say, a file: document the origin of the page
    // around it.
    if (origin.empty() && !blank) return "";  // an address of no origin: nothing to inherit
  }
  return origin;
}

// From the frame's document up through the documents that hold each frame element; the walk
// stops where the engine answers no more (the top document, or one it keeps from us).
std::vector<CWebUIController::DocumentLink> CWebUIController::DocumentChain(IWebBrowser2* frame) {
  std::vector<DocumentLink> chain;
  // The first link takes its address from the browser, the later ones from their documents. If it
  // can't be read the chain stays empty, the walk below is skipped and EffectiveOrigin gives "".
  BSTR location = nullptr;
  if (SUCCEEDED(frame->get_LocationURL(&location)) && location) {
    chain.push_back({base::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(location),
                                                      SysStringLen(location))),
                     false});
    SysFreeString(location);
  }
  IDispatch* dispatch = nullptr;
  IHTMLDocument2* document = nullptr;
  if (SUCCEEDED(frame->get_Document(&dispatch)) && dispatch)
    dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document));
  ReleaseAndClear(&dispatch);
  constexpr int kMaxDepth = 16;
  // On entry `document` is the one that the last link describes, which is why the chain must not
  // be empty. Each round adds at most one link, so there are at most 17.
  for (int depth = 0; document && depth < kMaxDepth && !chain.empty(); ++depth) {
    IHTMLElement* holder = FrameElementOf(document);
    ReleaseAndClear(&document);
    if (holder == nullptr) break;
    // The attribute belongs to the link already in the chain, so it is noted before the holder's
    // document is added. For page B in a frame of top page A, the chain is B, A: the element in A
    // marks B, and A has no element to mark it.
    chain.back().sandboxed = SandboxMakesOpaque(holder);
    // This is the document that contains the element, one level up, not the one shown inside the
    // frame.
    if (SUCCEEDED(holder->get_document(&dispatch)) && dispatch)
      dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document));
    ReleaseAndClear(&dispatch);
    ReleaseAndClear(&holder);
    BSTR url = nullptr;
    if (document == nullptr || FAILED(document->get_URL(&url)) || url == nullptr) break;
    chain.push_back({base::Utf16ToUtf8(
                         std::u16string(reinterpret_cast<const char16_t*>(url), SysStringLen(url))),
                     false});
    SysFreeString(url);
  }
  // A document is still held here when its URL couldn't be read, when the chain was empty, or when
  // the depth limit ended the walk.
  ReleaseAndClear(&document);
  return chain;
}

// ---- UI handler ----------------------------------------------------------------------------

STDMETHODIMP CWebUIController::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  // S_OK tells the control that the host has dealt with the menu, so its built-in context menu
  // doesn't appear.
  return S_OK;
}

STDMETHODIMP CWebUIController::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) return S_OK;
  // The bits are added to the flags already in `info`; with both settings off, 4 and 8 add 12.
  if (!m_show3DBorder) info->dwFlags |= kNo3DBorder;
  if (!m_showScrollBars) info->dwFlags |= kScrollNo;
  return S_OK;
}

// ForeignDocumentHandler forwards only ShowContextMenu and GetHostInfo. From here on it has its
// own E_NOTIMPL answers, so a method that gains behaviour here must be changed there too if
// foreign documents are to share it.
STDMETHODIMP CWebUIController::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                      IOleInPlaceFrame*, IOleInPlaceUIWindow*) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::HideUI() {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::UpdateUI() {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::EnableModeless(BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::OnDocWindowActivate(BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::OnFrameWindowActivate(BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::TranslateAccelerator(LPMSG, const GUID*, DWORD) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::GetOptionKeyPath(LPOLESTR*, DWORD) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::GetDropTarget(IDropTarget*, IDropTarget**) {
  return E_NOTIMPL;
}

// The object belongs to its window; no reference is added for the document.
STDMETHODIMP CWebUIController::GetExternal(IDispatch** out) {
  // Documents that MayUseExternal turned away ask ForeignDocumentHandler instead, so the origin is
  // not looked at again here.
  if (m_external == nullptr) return E_NOTIMPL;
  if (out == nullptr) return E_POINTER;
  *out = m_external;
  return S_OK;
}

STDMETHODIMP CWebUIController::TranslateUrl(DWORD, LPWSTR, LPWSTR*) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebUIController::FilterDataObject(IDataObject*, IDataObject**) {
  return E_NOTIMPL;
}

}  // namespace toolkit
