// Small COM doubles for the browser tests: a browser with a connection point, a document with
// ICustomDoc and a script object, a script object that records its calls, a host object and an
// events owner. The browser and document answer E_NOTIMPL for every member the code under test
// doesn't use.
#pragma once

#include <exdisp.h>
#include <mshtmhst.h>
#include <mshtml.h>

#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "toolkit/bridge.h"
#include "toolkit/browser_events.h"

namespace fakes {

// The length comes from SysStringLen and not from a search for the terminator, so a zero character
// inside the string survives. A null BSTR, which automation treats as an empty string, gives an
// empty result. The text is copied, and the BSTR stays the caller's to free.
inline std::u16string Text(BSTR text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text))
              : std::u16string();
}

// Each call allocates a new BSTR that its receiver must free, with SysFreeString or by clearing
// the VARIANT that holds it. The size is passed explicitly, so embedded zeros are kept, and empty
// text gives a BSTR of length zero, not a null pointer.
inline BSTR Bstr(const std::u16string& text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                           static_cast<UINT>(text.size()));
}

// A reference count that never deletes: the doubles live on the test's stack.
#define FAKE_REFCOUNT                       \
  STDMETHODIMP_(ULONG) AddRef() override {  \
    return ++refCount;                      \
  }                                         \
  STDMETHODIMP_(ULONG) Release() override { \
    return --refCount;                      \
  }                                         \
  LONG refCount = 0;

// Separate from FAKE_NO_AUTOMATION because RecordingDispatch refuses type information too but
// answers GetIDsOfNames and Invoke itself. Document and Browser take both parts through
// FAKE_NO_AUTOMATION.
#define FAKE_NO_TYPEINFO                                       \
  STDMETHODIMP GetTypeInfoCount(UINT*) override {              \
    return E_NOTIMPL;                                          \
  }                                                            \
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { \
    return E_NOTIMPL;                                          \
  }

// An IDispatch that answers no automation call at all.
#define FAKE_NO_AUTOMATION                                                                  \
  FAKE_NO_TYPEINFO                                                                          \
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {             \
    return E_NOTIMPL;                                                                       \
  }                                                                                         \
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) \
      override {                                                                            \
    return E_NOTIMPL;                                                                       \
  }

// Keeps a log of connections, not a live table: Advise appends the sink, Unadvise appends the
// cookie, and neither list ever shrinks. The sizes therefore count calls. It never fires an event;
// the tests call the sink's Invoke themselves.
class ConnectionPoint : public IConnectionPoint {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    // Both interfaces share one address here because the class has a single base, so no cast is
    // needed to choose between them. A refused request leaves the null already stored in the
    // result and the count unchanged.
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  FAKE_REFCOUNT
  STDMETHODIMP GetConnectionInterface(IID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer**) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    // The sink is stored without AddRef, unlike in a real connection point. A sink's reference
    // count is therefore not changed by advising this double, and the pointer is good only while
    // the test keeps the sink alive.
    advised.push_back(sink);
    *cookie = nextCookie++;
    return S_OK;
  }
  // Any cookie is accepted and noted, even one that was never handed out or was already returned,
  // so a test has to compare the recorded values to notice a wrong or repeated disconnect.
  STDMETHODIMP Unadvise(DWORD cookie) override {
    unadvised.push_back(cookie);
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  // Borrowed pointers in the order of the Advise calls. An entry stays after its connection has
  // been given up.
  std::vector<IUnknown*> advised;
  std::vector<DWORD> unadvised;
  // The cookie the next Advise hands out, raised by one each time. A test can preset it to tell
  // two connection points apart: set to 11, the first connection gets 11 and the second 12.
  DWORD nextCookie = 1;
};

// A document: ICustomDoc records the handler, get_Script gives `script`; IOleWindow gives
// `window`, and is there only while it is set.
class Document : public IHTMLDocument2, public ICustomDoc, public IOleWindow {
 public:
  // Three bases each bring their own IUnknown, so every answer is cast to the base that was asked
  // for; the pointers differ although the object is one. IUnknown always comes from the
  // IHTMLDocument2 side, which keeps the identity pointer the same for each query.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLDocument ||
        iid == IID_IHTMLDocument2)
      *out = static_cast<IHTMLDocument2*>(this);
    else if (iid == __uuidof(ICustomDoc))
      *out = static_cast<ICustomDoc*>(this);
    else if (iid == IID_IOleWindow && window)
      *out = static_cast<IOleWindow*>(this);
    else
      return E_NOINTERFACE;
    // One override serves all three bases, so references taken through any face land in the same
    // refCount. A test that finds it at zero again knows that every face was released.
    AddRef();
    return S_OK;
  }
  FAKE_REFCOUNT
  FAKE_NO_AUTOMATION
  STDMETHODIMP SetUIHandler(IDocHostUIHandler* handler) override {
    // The parameter hides the member of the same name, hence the explicit this. No reference is
    // taken on the handler: the tests only compare the pointer or call through it while its owner
    // is alive. A later call simply replaces the earlier handler.
    this->handler = handler;
    return S_OK;
  }
  STDMETHODIMP GetWindow(HWND* out) override {
    *out = window;
    // QueryInterface already withholds IOleWindow while window is null. This failure covers a
    // caller that got the interface earlier, or that calls the method on the object directly.
    return window ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_Script(IDispatch** out) override {
    *out = script;
    // The caller receives its own reference and must release it. Without a script the result is
    // null and the call fails, which differs from Browser::get_Document, where a missing document
    // is still a success.
    if (script) script->AddRef();
    return script ? S_OK : E_FAIL;
  }
  // IHTMLDocument
  // IHTMLDocument2
  STDMETHODIMP get_all(IHTMLElementCollection** p) override { return E_NOTIMPL; }
  // These stubs return without touching their out parameters, so a caller that ignores the result
  // reads whatever it had stored there before. They can't be dropped: the interface declares each
  // of them pure virtual, and a single missing override would make Document abstract and
  // impossible to create on a test's stack.
  STDMETHODIMP get_body(IHTMLElement** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_activeElement(IHTMLElement** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_images(IHTMLElementCollection** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_applets(IHTMLElementCollection** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_links(IHTMLElementCollection** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_forms(IHTMLElementCollection** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_anchors(IHTMLElementCollection** p) override { return E_NOTIMPL; }
  STDMETHODIMP put_title(BSTR v) override { return E_NOTIMPL; }
  STDMETHODIMP get_title(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_scripts(IHTMLElementCollection** p) override { return E_NOTIMPL; }
  STDMETHODIMP put_designMode(BSTR v) override { return E_NOTIMPL; }
  STDMETHODIMP get_designMode(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_selection(IHTMLSelectionObject** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_readyState(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_frames(IHTMLFramesCollection2** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_embeds(IHTMLElementCollection** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_plugins(IHTMLElementCollection** p) override { return E_NOTIMPL; }
  STDMETHODIMP put_alinkColor(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_alinkColor(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_bgColor(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_bgColor(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_fgColor(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_fgColor(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_linkColor(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_linkColor(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_vlinkColor(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_vlinkColor(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_referrer(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_location(IHTMLLocation** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_lastModified(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_URL(BSTR v) override { return E_NOTIMPL; }
  STDMETHODIMP get_URL(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_domain(BSTR v) override { return E_NOTIMPL; }
  STDMETHODIMP get_domain(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_cookie(BSTR v) override { return E_NOTIMPL; }
  STDMETHODIMP get_cookie(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_expando(VARIANT_BOOL v) override { return E_NOTIMPL; }
  STDMETHODIMP get_expando(VARIANT_BOOL* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_charset(BSTR v) override { return E_NOTIMPL; }
  STDMETHODIMP get_charset(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_defaultCharset(BSTR v) override { return E_NOTIMPL; }
  STDMETHODIMP get_defaultCharset(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_mimeType(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileSize(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileCreatedDate(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileModifiedDate(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileUpdatedDate(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_security(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_protocol(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP get_nameProp(BSTR* p) override { return E_NOTIMPL; }
  STDMETHODIMP write(SAFEARRAY* psarray) override { return E_NOTIMPL; }
  STDMETHODIMP writeln(SAFEARRAY* psarray) override { return E_NOTIMPL; }
  STDMETHODIMP open(BSTR url, VARIANT name, VARIANT features, VARIANT replace,
                    IDispatch** pomWindowResult) override {
    // Like the other stubs it leaves its result pointer alone, so no window object is ever made
    // and there is nothing to release.
    return E_NOTIMPL;
  }
  STDMETHODIMP close() override { return E_NOTIMPL; }
  STDMETHODIMP clear() override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandSupported(BSTR cmdID, VARIANT_BOOL* pfRet) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandEnabled(BSTR cmdID, VARIANT_BOOL* pfRet) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandState(BSTR cmdID, VARIANT_BOOL* pfRet) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandIndeterm(BSTR cmdID, VARIANT_BOOL* pfRet) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandText(BSTR cmdID, BSTR* pcmdText) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandValue(BSTR cmdID, VARIANT* pcmdValue) override { return E_NOTIMPL; }
  STDMETHODIMP execCommand(BSTR cmdID, VARIANT_BOOL showUI, VARIANT value,
                           VARIANT_BOOL* pfRet) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP execCommandShowHelp(BSTR cmdID, VARIANT_BOOL* pfRet) override { return E_NOTIMPL; }
  STDMETHODIMP createElement(BSTR eTag, IHTMLElement** newElem) override { return E_NOTIMPL; }
  STDMETHODIMP put_onhelp(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onhelp(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onclick(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onclick(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondblclick(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondblclick(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeyup(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeyup(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeydown(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeydown(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeypress(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeypress(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseup(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseup(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmousedown(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmousedown(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmousemove(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmousemove(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseout(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseout(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseover(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseover(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onreadystatechange(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onreadystatechange(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onafterupdate(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onafterupdate(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowexit(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowexit(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowenter(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowenter(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondragstart(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondragstart(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onselectstart(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onselectstart(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP elementFromPoint(LONG x, LONG y, IHTMLElement** elementHit) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_parentWindow(IHTMLWindow2** p) override { return E_NOTIMPL; }
  STDMETHODIMP get_styleSheets(IHTMLStyleSheetsCollection** p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforeupdate(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforeupdate(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP put_onerrorupdate(VARIANT v) override { return E_NOTIMPL; }
  STDMETHODIMP get_onerrorupdate(VARIANT* p) override { return E_NOTIMPL; }
  STDMETHODIMP toString(BSTR* String) override { return E_NOTIMPL; }
  STDMETHODIMP createStyleSheet(BSTR, LONG, IHTMLStyleSheet**) override { return E_NOTIMPL; }

  // The last handler given to SetUIHandler, null until then. Tests read it to see whether a
  // navigation installed one, and call through it as the engine would.
  IDocHostUIHandler* handler = nullptr;
  // Set by the test and borrowed. The test keeps the object alive for as long as get_Script may be
  // called, since only the references handed out are counted.
  IDispatch* script = nullptr;
  // Switches IOleWindow on and off: while it is null, QueryInterface answers E_NOINTERFACE for
  // that interface. The double doesn't create or destroy the window.
  HWND window = nullptr;
};

// A browser or frame: its document, its address and its event connection point.
class Browser : public IWebBrowser2, public IConnectionPointContainer {
 public:
  // IWebBrowser2 derives from IWebBrowserApp, which derives from IWebBrowser and so from
  // IDispatch, so one pointer answers that whole chain. IConnectionPointContainer is a second base
  // with an address of its own and needs its own cast.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWebBrowser ||
        iid == IID_IWebBrowserApp || iid == IID_IWebBrowser2)
      *out = static_cast<IWebBrowser2*>(this);
    else if (iid == IID_IConnectionPointContainer)
      *out = static_cast<IConnectionPointContainer*>(this);
    else
      return E_NOINTERFACE;
    // Counts on the browser itself. The connection point has a separate count, so a leaked
    // reference shows on the object that was really kept.
    AddRef();
    return S_OK;
  }
  FAKE_REFCOUNT
  FAKE_NO_AUTOMATION
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    *out = nullptr;
    // Only the browser's event interface has a connection point. Any other interface id gets the
    // standard refusal and a null result.
    if (iid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    *out = &point;
    // The point is a member and not a heap object, but the caller still owns the reference it
    // gets. Tests check that point.refCount returns to zero after disconnecting.
    point.AddRef();
    return S_OK;
  }
  // A browser without a document answers S_OK with a null pointer, so code under test has to check
  // the pointer as well as the result. With a document, the caller gets a counted reference to its
  // IHTMLDocument2 face.
  STDMETHODIMP get_Document(IDispatch** out) override {
    *out = document ? static_cast<IHTMLDocument2*>(document) : nullptr;
    if (document) document->AddRef();
    return S_OK;
  }
  // Makes a fresh BSTR on every call, and the caller frees it. The address is read at that moment,
  // so a test may change location between two events.
  STDMETHODIMP get_LocationURL(BSTR* out) override {
    *out = Bstr(location);
    return S_OK;
  }
  // IWebBrowser
  STDMETHODIMP GoBack() override { return E_NOTIMPL; }
  STDMETHODIMP GoForward() override { return E_NOTIMPL; }
  STDMETHODIMP GoHome() override { return E_NOTIMPL; }
  STDMETHODIMP GoSearch() override { return E_NOTIMPL; }
  STDMETHODIMP Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                        VARIANT* Headers) override {
    // Nothing is loaded and neither document nor location changes. A test sets both fields and
    // fires the events itself to play a navigation.
    return E_NOTIMPL;
  }
  STDMETHODIMP Refresh() override { return E_NOTIMPL; }
  STDMETHODIMP Refresh2(VARIANT* Level) override { return E_NOTIMPL; }
  STDMETHODIMP Stop() override { return E_NOTIMPL; }
  STDMETHODIMP get_Application(IDispatch** ppDisp) override { return E_NOTIMPL; }
  STDMETHODIMP get_Parent(IDispatch** ppDisp) override { return E_NOTIMPL; }
  STDMETHODIMP get_Container(IDispatch** ppDisp) override { return E_NOTIMPL; }
  STDMETHODIMP get_TopLevelContainer(VARIANT_BOOL* pBool) override { return E_NOTIMPL; }
  STDMETHODIMP get_Type(BSTR* Type) override { return E_NOTIMPL; }
  STDMETHODIMP get_Left(LONG* pl) override { return E_NOTIMPL; }
  STDMETHODIMP put_Left(LONG Left) override { return E_NOTIMPL; }
  STDMETHODIMP get_Top(LONG* pl) override { return E_NOTIMPL; }
  STDMETHODIMP put_Top(LONG Top) override { return E_NOTIMPL; }
  STDMETHODIMP get_Width(LONG* pl) override { return E_NOTIMPL; }
  STDMETHODIMP put_Width(LONG Width) override { return E_NOTIMPL; }
  STDMETHODIMP get_Height(LONG* pl) override { return E_NOTIMPL; }
  STDMETHODIMP put_Height(LONG Height) override { return E_NOTIMPL; }
  STDMETHODIMP get_LocationName(BSTR* LocationName) override { return E_NOTIMPL; }
  STDMETHODIMP get_Busy(VARIANT_BOOL* pBool) override { return E_NOTIMPL; }
  // IWebBrowserApp
  STDMETHODIMP Quit() override { return E_NOTIMPL; }
  STDMETHODIMP ClientToWindow(int* pcx, int* pcy) override { return E_NOTIMPL; }
  STDMETHODIMP PutProperty(BSTR Property, VARIANT vtValue) override { return E_NOTIMPL; }
  STDMETHODIMP GetProperty(BSTR Property, VARIANT* pvtValue) override { return E_NOTIMPL; }
  STDMETHODIMP get_Name(BSTR* Name) override { return E_NOTIMPL; }
  STDMETHODIMP get_HWND(SHANDLE_PTR* pHWND) override { return E_NOTIMPL; }
  STDMETHODIMP get_FullName(BSTR* FullName) override { return E_NOTIMPL; }
  STDMETHODIMP get_Path(BSTR* Path) override { return E_NOTIMPL; }
  STDMETHODIMP get_Visible(VARIANT_BOOL* pBool) override { return E_NOTIMPL; }
  STDMETHODIMP put_Visible(VARIANT_BOOL Value) override { return E_NOTIMPL; }
  STDMETHODIMP get_StatusBar(VARIANT_BOOL* pBool) override { return E_NOTIMPL; }
  STDMETHODIMP put_StatusBar(VARIANT_BOOL Value) override { return E_NOTIMPL; }
  STDMETHODIMP get_StatusText(BSTR* StatusText) override { return E_NOTIMPL; }
  STDMETHODIMP put_StatusText(BSTR StatusText) override { return E_NOTIMPL; }
  STDMETHODIMP get_ToolBar(int* Value) override { return E_NOTIMPL; }
  STDMETHODIMP put_ToolBar(int Value) override { return E_NOTIMPL; }
  STDMETHODIMP get_MenuBar(VARIANT_BOOL* Value) override { return E_NOTIMPL; }
  STDMETHODIMP put_MenuBar(VARIANT_BOOL Value) override { return E_NOTIMPL; }
  STDMETHODIMP get_FullScreen(VARIANT_BOOL* pbFullScreen) override { return E_NOTIMPL; }
  STDMETHODIMP put_FullScreen(VARIANT_BOOL bFullScreen) override { return E_NOTIMPL; }
  // IWebBrowser2
  STDMETHODIMP Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                         VARIANT* Headers) override {
    // Refused like Navigate, so code that needs a navigation to succeed can't be tested with this
    // double; RecordingDispatch takes the calls made by dispatch id.
    return E_NOTIMPL;
  }
  STDMETHODIMP QueryStatusWB(OLECMDID cmdID, OLECMDF* pcmdf) override { return E_NOTIMPL; }
  STDMETHODIMP ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn,
                      VARIANT* pvaOut) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP ShowBrowserBar(VARIANT* pvaClsid, VARIANT* pvarShow, VARIANT* pvarSize) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_ReadyState(READYSTATE* plReadyState) override { return E_NOTIMPL; }
  STDMETHODIMP get_Offline(VARIANT_BOOL* pbOffline) override { return E_NOTIMPL; }
  STDMETHODIMP put_Offline(VARIANT_BOOL bOffline) override { return E_NOTIMPL; }
  STDMETHODIMP get_Silent(VARIANT_BOOL* pbSilent) override { return E_NOTIMPL; }
  STDMETHODIMP put_Silent(VARIANT_BOOL bSilent) override { return E_NOTIMPL; }
  STDMETHODIMP get_RegisterAsBrowser(VARIANT_BOOL* pbRegister) override { return E_NOTIMPL; }
  STDMETHODIMP put_RegisterAsBrowser(VARIANT_BOOL bRegister) override { return E_NOTIMPL; }
  STDMETHODIMP get_RegisterAsDropTarget(VARIANT_BOOL* pbRegister) override { return E_NOTIMPL; }
  STDMETHODIMP put_RegisterAsDropTarget(VARIANT_BOOL bRegister) override { return E_NOTIMPL; }
  STDMETHODIMP get_TheaterMode(VARIANT_BOOL* pbRegister) override { return E_NOTIMPL; }
  STDMETHODIMP put_TheaterMode(VARIANT_BOOL bRegister) override { return E_NOTIMPL; }
  STDMETHODIMP get_AddressBar(VARIANT_BOOL* Value) override { return E_NOTIMPL; }
  STDMETHODIMP put_AddressBar(VARIANT_BOOL Value) override { return E_NOTIMPL; }
  STDMETHODIMP get_Resizable(VARIANT_BOOL* Value) override { return E_NOTIMPL; }
  STDMETHODIMP put_Resizable(VARIANT_BOOL Value) override { return E_NOTIMPL; }

  // Held by value, so it lives exactly as long as the browser. A controller that still holds it
  // must disconnect before the browser goes out of scope.
  ConnectionPoint point;
  // Borrowed from the test. Two browsers may point at the same document, and null stands for a
  // frame that has none yet.
  Document* document = nullptr;
  // What get_LocationURL reports. The default is a blank page, an address that has no origin of
  // its own.
  std::u16string location = u"about:blank";
};

// An automation object that records every call: the script object of a page, or a control.
class RecordingDispatch : public IDispatch {
 public:
  // One recorded Invoke. Automation passes arguments last to first, so in block order index 0 is
  // the last argument the caller wrote and the first argument is at the end.
  struct Call {
    DISPID id = 0;
    WORD flags = 0;
    std::vector<VARTYPE> types;         // in block order
    std::vector<std::u16string> texts;  // the BSTR arguments, in block order
    // The dispatch ids of the named arguments. A property put names its value DISPID_PROPERTYPUT;
    // a plain method call usually leaves this empty.
    std::vector<DISPID> named;
  };

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  FAKE_REFCOUNT
  FAKE_NO_TYPEINFO
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    // Only the first name is looked up, and the match is exact, including case. The remaining
    // names, which would stand for argument names, are ignored.
    auto found = members.find(Text(names[0]));
    // The caller's id isn't written on this path, so it keeps the value it had before the call.
    if (found == members.end()) return DISP_E_UNKNOWNNAME;
    ids[0] = found->second;
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO*, UINT*) override {
    // The call is copied out of the parameter block, strings included, because the block and its
    // BSTRs belong to the caller and may be gone by the time a test looks.
    Call call;
    call.id = id;
    call.flags = flags;
    for (UINT i = 0; i < params->cArgs; ++i) {
      call.types.push_back(params->rgvarg[i].vt);
      // An argument of another type, including a string passed by reference, adds an empty text.
      // That keeps the two lists in step, so texts[i] always belongs to types[i].
      call.texts.push_back(params->rgvarg[i].vt == VT_BSTR ? Text(params->rgvarg[i].bstrVal) : u"");
    }
    // With no named arguments the range is empty even when the pointer is null.
    call.named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
    // Recorded before the result is decided, so a call that is answered with a failure code is in
    // the list as well.
    calls.push_back(call);
    if (result && answer) {
      result->vt = VT_DISPATCH;
      result->pdispVal = answer;
      // The reference belongs to the receiver of the VARIANT, who gives it back by releasing the
      // pointer or clearing the VARIANT. The double's own answer pointer stays uncounted.
      answer->AddRef();
    } else if (result) {
      // Without an answer object the result is an integer, not VT_EMPTY, so it can be told apart
      // from a result that nobody wrote.
      result->vt = VT_I4;
      result->lVal = 42;
    }
    // Returned whatever happened above: with a failure set, the result has still been filled in
    // and the call recorded.
    return failure;
  }

  // The names this object admits to, with their dispatch ids. Invoke doesn't consult it and
  // records any id it is given.
  std::map<std::u16string, DISPID> members;
  std::vector<Call> calls;
  // Set to an error code to make each later Invoke report it. GetIDsOfNames is not affected.
  HRESULT failure = S_OK;
  IDispatch* answer = nullptr;  // given as the result when set
};

// A page bridge for https://game.example whose one member, JsCallClient, records its calls.
struct External {
  // One inner list for each call, holding its arguments as the bridge passed them on. A call that
  // was refused before reaching the member leaves no entry, so the size shows how many got
  // through.
  std::vector<std::vector<toolkit::ScriptValue>> calls;
  // The lambda keeps the address of this External, so the object has to stay where it was built
  // while the bridge is in use. Being declared after calls, the bridge is also built after it and
  // destroyed before it.
  const toolkit::PageBridge bridge{
      {"https://game.example"},
      {{u"JsCallClient", [this](const auto& args) { calls.push_back(args); }}}};
};

// The owner of a browser: records navigations, cancels the one named.
class Events : public toolkit::IWebBrowserEvents {
 public:
  void BeforeNavigate2(toolkit::CWebBrowser*, const std::u16string& url,
                       const std::u16string& frame, const std::vector<std::string>& initiators,
                       bool* cancel) override {
    std::u16string from;
    for (const std::string& origin : initiators)
      from += (from.empty() ? u"" : u",") + base::Utf8ToUtf16(origin);
    heard.push_back(u"before " + url + u" " + frame + u" from " + from);
    *cancel = url == cancelled;
  }
  void NavigateComplete2(toolkit::CWebBrowser*, const std::u16string& url) override {
    heard.push_back(u"navigated " + url);
  }
  void DocumentComplete(toolkit::CWebBrowser*, const std::u16string& url) override {
    heard.push_back(u"complete " + url);
  }
  // Written to the same list as the other events, which lets a test check that this one comes
  // after the "navigated" entry of the same address.
  void TopDocumentChanged(toolkit::CWebBrowser*, const std::u16string& url) override {
    heard.push_back(u"top " + url);
  }

  // All four kinds of event in the order they arrived, told apart by their first word.
  std::vector<std::u16string> heard;
  // Compared with the full address as the event reports it, so a trailing slash counts. The
  // comparison writes the cancel flag every time, true or false.
  std::u16string cancelled;
};

}  // namespace fakes
