// A minimal OLE container: the client site, in-place site and in-place frame that the
// WebBrowser control asks its host for, and no more.
#include "toolkit/win32/browser_control.h"

#include <exdisp.h>

#include "framework/win32/native_win32.h"
#include "toolkit/win32/script_values_win32.h"

namespace toolkit {

// One object answers for all three interfaces with one reference count. The control takes
// references of its own, so the site can outlive the BrowserControl's hold on it.
class BrowserControl::Site : public IOleClientSite,
                             public IOleInPlaceSite,
                             public IOleInPlaceFrame {
 public:
  explicit Site(HWND window) : m_window(window) {}
  ~Site() { SetActiveObject(nullptr, nullptr); }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Each of the three bases brings its own IUnknown, so the cast chooses which one is handed
    // out. IUnknown must give the same pointer every time, as COM compares objects by it.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
      *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
      *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
      *out = static_cast<IOleInPlaceFrame*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_refCount); }
  STDMETHODIMP_(ULONG) Release() override {
    // Kept in a local, since m_refCount is gone once the object has deleted itself.
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0) delete this;
    return count;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override { return Nothing(out); }
  STDMETHODIMP GetContainer(IOleContainer** out) override { return Nothing(out); }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, shared by the in-place site and frame.
  STDMETHODIMP GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = m_window;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (!frame || !document || !position || !clip || !info) return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    // The reference belongs to the control, which releases the frame when done with it.
    AddRef();
    *document = nullptr;
    // Position and clip are both the whole client area, so the control fills its window from the
    // start.
    GetClientRect(m_window, position);
    *clip = *position;
    info->fMDIApp = FALSE;
    // The frame window is the top-level ancestor, while GetWindow reports the hosting window
    // itself.
    info->hwndFrame = GetAncestor(m_window, GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow and IOleInPlaceFrame: the control gets no tool space and no menus.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  // The modal loops offer this object the keys while the focus is inside the control.
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
    // The new object is referenced before the old one is released, so passing the same object
    // again can't destroy it in between.
    if (object) object->AddRef();
    if (m_active) m_active->Release();
    m_active = object;
    framework::SetActiveObject(m_window, object);
    return S_OK;
  }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE tells the control that the frame did not use the key.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  template <typename T>
  static HRESULT Nothing(T** out) {
    // COM callers expect a null out pointer on failure, so it is cleared even though nothing is
    // implemented.
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

  // Starts at 1 for the creator, BrowserControl, which gives that reference up in Destroy.
  LONG m_refCount = 1;
  HWND m_window;
  IOleInPlaceActiveObject* m_active = nullptr;
};

BrowserControl::BrowserControl() = default;

BrowserControl::~BrowserControl() {
  Destroy();
}

HRESULT BrowserControl::Create(HWND window) {
  // Any earlier control goes first, so Create can be called again on the same object.
  Destroy();
  IOleObject* object = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  m_site = new Site(window);
  m_window = window;
  RECT area;
  GetClientRect(window, &area);
  // The site comes before the verb: during in-place activation the control asks it for the window
  // and the frame.
  hr = object->SetClientSite(static_cast<IOleClientSite*>(m_site));
  if (SUCCEEDED(hr))
    hr = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site), 0,
                        window, &area);
  if (SUCCEEDED(hr))
    hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_dispatch));
  // Takes over the reference from CoCreateInstance without another AddRef. It is stored even after
  // a failure, so that Destroy below can close and release the half-made control.
  m_control = object;
  m_closed = false;
  if (FAILED(hr)) Destroy();
  return hr;
}

void BrowserControl::Resize(int width, int height) {
  if (m_control == nullptr) return;
  IOleInPlaceObject* inPlace = nullptr;
  if (FAILED(m_control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))))
    return;
  // The second rectangle is the clip; being equal to the first, it cuts nothing off.
  const RECT area{0, 0, width, height};
  inPlace->SetObjectRects(&area, &area);
  inPlace->Release();
}

namespace {

// The window behind an object that has one (IOleWindow); null otherwise.
HWND WindowOf(IUnknown* object) {
  IOleWindow* window = nullptr;
  HWND hwnd = nullptr;
  if (object &&
      SUCCEEDED(object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window))) &&
      window) {
    // A failed call may have left something in hwnd, so it is reset and callers need only test for
    // null.
    if (FAILED(window->GetWindow(&hwnd))) hwnd = nullptr;
    window->Release();
  }
  return hwnd;
}

// Focus in a child window counts as well, since the page's window lies inside the control's own.
bool HoldsFocus(HWND window, HWND focus) {
  return window && focus && (focus == window || IsChild(window, focus));
}

}  // namespace

void BrowserControl::Focus() {
  // The control may hand the focus to its host on the way; that is no new request.
  if (m_control == nullptr || m_closed || m_focusing) return;
  // Stays set until the end, so a nested call made while the control is being activated returns at
  // once.
  m_focusing = true;
  IOleObject* object = nullptr;
  if (SUCCEEDED(m_control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
    RECT area;
    GetClientRect(m_window, &area);
    object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site), 0, m_window,
                   &area);
    object->Release();
  }
  // The page reads the keys in its document's window; the WebBrowser control's own window is
  // only the frame around that one.
  IDispatch* document = nullptr;
  // The result needn't be checked: on failure document stays null, WindowOf gives null for it, and
  // the control's own window becomes the target.
  InvokeGetDocument(m_dispatch, &document);
  const HWND page = WindowOf(document);
  if (document) document->Release();
  const HWND own = WindowOf(m_control);
  // Read only after the activation above, which may already have moved the focus into the page.
  const HWND focus = ::GetFocus();
  if (!HoldsFocus(own, focus) && !HoldsFocus(page, focus)) {
    if (HWND target = page ? page : own) ::SetFocus(target);
  }
  m_focusing = false;
}

void BrowserControl::Close() {
  if (m_control == nullptr || m_closed) return;
  // Set before the calls below, so that a Close or Focus arriving while the control shuts down
  // does nothing.
  m_closed = true;
  IOleObject* object = nullptr;
  if (SUCCEEDED(m_control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
    // The control is closed while it still has its site, which it may call on the way down; only
    // then is the site taken away.
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
    object->Release();
  }
}

// Works on a control that was never created, one half made and one already closed, since each
// pointer is tested and then cleared. The site is released last, after the control that calls it.
void BrowserControl::Destroy() {
  Close();
  if (m_dispatch) m_dispatch->Release();
  m_dispatch = nullptr;
  if (m_control) m_control->Release();
  m_control = nullptr;
  m_window = nullptr;
  // Cleared so that a control created later on this object counts as open.
  m_closed = false;
  // A control that never handed its active object back must not be offered keys any more.
  if (m_site) m_site->SetActiveObject(nullptr, nullptr);
  if (m_site) m_site->Release();
  m_site = nullptr;
}

// ---- automation members --------------------------------------------------------------------

HRESULT InvokeNavigate(IDispatch* control, const std::u16string& url) {
  if (control == nullptr) return E_POINTER;
  // Reversed: Headers, PostData, TargetFrameName, Flags, then the URL.
  VARIANT args[5] = {};
  // Slots 0 to 3 are the four optional arguments; the URL, first in the call, takes slot 4.
  for (int i = 0; i < 4; ++i) {
    args[i].vt = VT_BYREF | VT_VARIANT;
    args[i].pvarVal = nullptr;
  }
  args[4].vt = VT_BSTR;
  args[4].bstrVal = NewBstr(url);
  if (args[4].bstrVal == nullptr) return E_OUTOFMEMORY;
  DISPPARAMS params = {args, nullptr, 5, 0};
  const HRESULT hr = control->Invoke(kDispidNavigate, IID_NULL, LOCALE_USER_DEFAULT,
                                     DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  // The caller keeps ownership of its arguments in Invoke, so the string is freed whether or not
  // the call succeeded.
  SysFreeString(args[4].bstrVal);
  return hr;
}

HRESULT InvokeGetDocument(IDispatch* control, IDispatch** document) {
  *document = nullptr;
  if (control == nullptr) return E_POINTER;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = control->Invoke(kDispidDocument, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                               &none, &result, nullptr, nullptr);
  // The variant is not cleared on this path, as that would release the reference being handed
  // over. The pointer can itself be null, so callers test it too.
  if (SUCCEEDED(hr) && result.vt == VT_DISPATCH) {
    *document = result.pdispVal;  // the reference moves to the caller
    return S_OK;
  }
  VariantClear(&result);
  // A call that worked but gave no object returns S_FALSE. That still passes SUCCEEDED, so the
  // pointer tells whether there is a document.
  return SUCCEEDED(hr) ? S_FALSE : hr;
}

HRESULT InvokePutSilent(IDispatch* control, bool silent) {
  if (control == nullptr) return E_POINTER;
  VARIANT value;
  value.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so the bool is mapped rather than assigned.
  value.boolVal = silent ? VARIANT_TRUE : VARIANT_FALSE;
  // Automation requires the new value of a property to be passed as a named argument with this id.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params = {&value, &named, 1, 1};
  return control->Invoke(kDispidSilent, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                         &params, nullptr, nullptr, nullptr);
}

}  // namespace toolkit
