// The COM objects of the Windows browser: the host object that offers the page bridge to the
// page as window.external, and the UI controller (event sink and document UI handler). They
// need no window, so they are tested without one.
#pragma once

#include <exdisp.h>
#include <mshtmhst.h>

#include <memory>
#include <string>

#include "toolkit/bridge.h"
#include "toolkit/browser_events.h"

namespace toolkit {

// window.external on Windows: an automation object over the page bridge. Arguments reach the
// bridge in page order; it answers GetIDsOfNames for the bridge's members only.
class CExternalDispatch : public IDispatch {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                             DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

  LONG m_refCount = 1;
  const PageBridge* m_bridge = nullptr;  // not owned
};

class CWebUIController : public DWebBrowserEvents2, public IDocHostUIHandler {
 public:
  CWebUIController();
  virtual ~CWebUIController();
  CWebUIController(const CWebUIController&) = delete;
  CWebUIController& operator=(const CWebUIController&) = delete;

  // IUnknown, shared by both faces; the count never deletes the object.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // The events face.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                             DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

  // The handler face.
  STDMETHODIMP ShowContextMenu(DWORD id, POINT* point, IUnknown* target,
                               IDispatch* object) override;
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
  STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* target,
                      IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) override;
  STDMETHODIMP HideUI() override;
  STDMETHODIMP UpdateUI() override;
  STDMETHODIMP EnableModeless(BOOL enable) override;
  STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
  STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
  STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override;
  STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID* group, DWORD command) override;
  STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
  STDMETHODIMP GetDropTarget(IDropTarget* target, IDropTarget** replacement) override;
  STDMETHODIMP GetExternal(IDispatch** out) override;
  STDMETHODIMP TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override;
  STDMETHODIMP FilterDataObject(IDataObject* object, IDataObject** replacement) override;

  // Connects the events face to a control, disconnecting from the previous one first; null only
  // disconnects.
  HRESULT ConnectTo(IWebBrowser2* browser);
  // Installs the handler on the document of the browser or frame that `dispatch` stands for.
  void HookDocument(IDispatch* dispatch);

  LONG m_refCount = 0;
  IWebBrowser2* m_browser = nullptr;
  IDispatch* m_external = nullptr;  // not owned
  DWORD m_adviseCookie = 0;
  BOOL m_show3DBorder = TRUE;
  BOOL m_showScrollBars = TRUE;

  // Decides which documents see m_external: a document whose origin it doesn't accept gets a
  // handler that offers none. Null lets every document see it.
  const PageBridge* m_bridge = nullptr;  // not owned
  // Where BeforeNavigate2, NavigateComplete2 and DocumentComplete are passed on.
  IWebBrowserEvents* m_events = nullptr;
  CWebBrowser* m_owner = nullptr;

  // A document as the engine shows it, and the frame element that holds it.
  struct DocumentLink {
    std::string url;
    bool sandboxed = false;  // its frame element's sandbox attribute takes the origin away
  };
  // The origin of the first document of `chain` (each link after it holds the one before):
  // opaque ("null") when any frame element on the way up is sandboxed, since sandboxing
  // passes on to nested frames; else the first address that isn't about:blank (a blank
  // document carries its creator's origin); "" when there is none.
  static std::string EffectiveOrigin(const std::vector<DocumentLink>& chain);

 private:
  // The handler given to documents of a foreign origin: the same answers, no window.external.
  class ForeignDocumentHandler;

  bool MayUseExternal(IWebBrowser2* frame);
  void RouteEvent(DISPID id, const DISPPARAMS& params);
  bool IsTopFrame(const VARIANT* frame) const;
  static void RefuseDownload(const DISPPARAMS& params);
  void LogNavigateError(const DISPPARAMS& params);
  static std::string FrameOrigin(const VARIANT* frame);
  static std::vector<DocumentLink> DocumentChain(IWebBrowser2* frame);

  std::unique_ptr<ForeignDocumentHandler> m_foreignHandler;
};

}  // namespace toolkit
