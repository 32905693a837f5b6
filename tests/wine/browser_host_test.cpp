// The browser hosted in real windows with a fake WebBrowser control in place of the system's:
// keys for the control's active object from the modal loop, the order in which a browser lets
// its control go, and calls into the page of the document it hands out.
#include <windows.h>

#include <exdispid.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "com_fakes.h"
#include "framework/window.h"
#include "toolkit/web_browser.h"
#include "toolkit/web_page.h"

namespace {

using framework::CDialog;

constexpr UINT kEnd = WM_USER + 6;

// Records the keys it is offered; takes the ones listed in `consumed`.
class ActiveObject : public IOleInPlaceActiveObject {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IOleWindow && iid != IID_IOleInPlaceActiveObject)
      return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  FAKE_REFCOUNT
  STDMETHODIMP GetWindow(HWND*) override { return E_NOTIMPL; }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override {
    offered.push_back(*msg);
    for (WPARAM key : consumed)
      if (msg->wParam == key) return S_OK;
    return S_FALSE;
  }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

  std::vector<::MSG> offered;
  std::vector<WPARAM> consumed;
};

// The control: a browser with a connection point that also activates in place, hands the
// frame its active object, and checks at Close that what it calls is still there.
class Control : public fakes::Browser, public IOleObject, public IOleInPlaceObject {
 public:
  Control() { document = &page; }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IOleObject)
      *out = static_cast<IOleObject*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject)
      *out = static_cast<IOleInPlaceObject*>(this);
    else
      return fakes::Browser::QueryInterface(iid, out);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return fakes::Browser::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return fakes::Browser::Release(); }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override {
    if (site) site->AddRef();
    if (this->site) this->site->Release();
    this->site = site;
    log.push_back(site ? "site" : "no site");
    return S_OK;
  }
  STDMETHODIMP GetClientSite(IOleClientSite**) override { return E_NOTIMPL; }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override {
    log.push_back("close");
    // A real control reports its last events and asks its site while it closes.
    IOleInPlaceSite* inPlace = nullptr;
    HWND window = nullptr;
    if (site &&
        SUCCEEDED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) {
      inPlace->GetWindow(&window);
      inPlace->Release();
    }
    siteWindowAtClose = window;
    if (!point.advised.empty() && point.unadvised.empty()) FireDocumentComplete(u"closing");
    if (page.handler) {
      IDispatch* external = nullptr;
      DISPID id = 0;
      LPOLESTR name = const_cast<LPOLESTR>(L"JsCallClient");
      if (SUCCEEDED(page.handler->GetExternal(&external)) && external)
        externalAtClose = external->GetIDsOfNames(IID_NULL, &name, 1, 0, &id) == S_OK && id == 100;
    }
    return S_OK;
  }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite* caller, LONG, HWND parent, LPCRECT) override {
    host = parent;
    IOleInPlaceSite* inPlace = nullptr;
    if (FAILED(caller->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))))
      return E_FAIL;
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* uiWindow = nullptr;
    RECT position, clip;
    OLEINPLACEFRAMEINFO info = {sizeof(info)};
    if (SUCCEEDED(inPlace->GetWindowContext(&frame, &uiWindow, &position, &clip, &info))) {
      frame->SetActiveObject(&active, L"fake");
      frame->Release();
      if (uiWindow) uiWindow->Release();
    }
    inPlace->Release();
    return S_OK;
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return E_NOTIMPL; }
  STDMETHODIMP IsUpToDate() override { return E_NOTIMPL; }
  STDMETHODIMP GetUserClassID(CLSID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleInPlaceObject
  STDMETHODIMP GetWindow(HWND*) override { return E_NOTIMPL; }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT, LPCRECT) override { return S_OK; }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

  // The document property of the automation interface: `document`, or `documentProperty`
  // when set; every other member is not implemented.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    constexpr DISPID kDocument = 203;
    if (id != kDocument || !(flags & DISPATCH_PROPERTYGET) || result == nullptr) return E_NOTIMPL;
    IDispatch* answer = documentProperty ? documentProperty
                        : document       ? static_cast<IHTMLDocument2*>(document)
                                         : nullptr;
    if (answer) answer->AddRef();
    result->vt = VT_DISPATCH;
    result->pdispVal = answer;
    return S_OK;
  }

  // Sends an event to the advised sink as the control does.
  void Fire(DISPID id, const std::u16string& url) {
    IDispatch* sink = nullptr;
    if (point.advised.empty() ||
        FAILED(point.advised[0]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink))))
      return;
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = fakes::Bstr(url);
    VARIANT args[2];
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &text;
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = static_cast<IWebBrowser2*>(this);
    DISPPARAMS params = {args, nullptr, 2, 0};
    sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    sink->Release();
    VariantClear(&text);
  }
  void FireDocumentComplete(const std::u16string& url) { Fire(DISPID_DOCUMENTCOMPLETE, url); }

  IOleClientSite* site = nullptr;
  HWND host = nullptr;
  HWND siteWindowAtClose = nullptr;
  bool externalAtClose = false;
  std::vector<std::string> log;
  ActiveObject active;
  fakes::Document page;
  IDispatch* documentProperty = nullptr;
};

// Hands out the test's control for CLSID_WebBrowser.
class Factory : public IClassFactory {
 public:
  explicit Factory(Control* control) : m_control(control) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  FAKE_REFCOUNT
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return static_cast<IOleObject*>(m_control)->QueryInterface(iid, out);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  Control* m_control;
};

class HostedBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    ASSERT_EQ(CoRegisterClassObject(CLSID_WebBrowser, &factory, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &m_cookie),
              S_OK);
  }
  void TearDown() override {
    CoRevokeClassObject(m_cookie);
    OleUninitialize();
  }

  Control control;
  Factory factory{&control};

 private:
  DWORD m_cookie = 0;
};

// A browser window that records the keys dispatched to it.
class KeyedBrowser : public toolkit::CWebBrowser {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) dispatched.push_back(wParam);
    return CWebBrowser::WindowProc(message, wParam, lParam);
  }
  std::vector<WPARAM> dispatched;
};

class KeyDialog : public CDialog {
 public:
  KeyDialog() : CDialog(107, nullptr) {}
  bool OnInitDialog() override {
    created = browser.Create(u"", WS_CHILD | WS_VISIBLE, {0, 0, 200, 100}, this, 50);
    other.CreateChild(this, {0, 120, 50, 20}, WS_CHILD | WS_VISIBLE, 51);
    HWND target = browser.GetSafeHwnd();
    browserWindow = target;
    ::SetFocus(target);
    for (WPARAM key : {VK_TAB, VK_DELETE, VK_F1}) ::PostMessageW(target, WM_KEYDOWN, key, 0);
    ::PostMessageW(other.GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0);
    PostMessage(kEnd);
    return true;
  }
  bool PreTranslateMessage(framework::MSG* msg) override {
    return msg->message == WM_KEYDOWN && msg->wParam == VK_F1;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kEnd) {
      EndDialog(IDOK);
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  bool created = false;
  HWND browserWindow = nullptr;
  KeyedBrowser browser;
  framework::CWnd other;
};

TEST_F(HostedBrowser, ModalLoopOffersTheFocusedControlsKeysToItsActiveObject) {
  control.active.consumed = {VK_DELETE};
  {
    KeyDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.created);
    EXPECT_EQ(control.host, dialog.browserWindow);
    // Tab and Delete reached the active object, for the browser's window; the key a filter
    // swallowed and the key for another window did not.
    ASSERT_EQ(control.active.offered.size(), 2u);
    EXPECT_EQ(control.active.offered[0].wParam, static_cast<WPARAM>(VK_TAB));
    EXPECT_EQ(control.active.offered[1].wParam, static_cast<WPARAM>(VK_DELETE));
    for (const ::MSG& m : control.active.offered) {
      EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
      EXPECT_EQ(m.hwnd, control.host);
    }
    // What the active object took was not dispatched; the rest was.
    EXPECT_EQ(dialog.browser.dispatched, std::vector<WPARAM>{VK_TAB});
  }
  // The browser's end lets go of every reference to the control and its active object.
  EXPECT_EQ(control.active.refCount, 0);
  EXPECT_EQ(control.refCount, 0);
}

class BrowserDialog : public CDialog {
 public:
  BrowserDialog() : CDialog(107, nullptr) {}
};

TEST_F(HostedBrowser, DeletedBrowserClosesItsControlBeforeItsObjectsGo) {
  fakes::Events events;
  fakes::External external;
  external.accepted = "https://game.example";
  control.location = u"https://game.example/play";
  BrowserDialog dialog;
  ASSERT_TRUE(dialog.Create(107, nullptr));
  auto* browser = new toolkit::CWebBrowserEx;
  ASSERT_TRUE(browser->Create(u"", WS_CHILD | WS_VISIBLE, {0, 0, 200, 100}, &dialog, 50));
  browser->SetEventHandler(&events);
  ASSERT_TRUE(browser->AttachUIController(false));
  browser->SetExternal(&external);
  ASSERT_EQ(control.point.advised.size(), 1u);
  control.Fire(DISPID_NAVIGATECOMPLETE2, u"https://game.example/play");
  ASSERT_NE(control.page.handler, nullptr);
  const HWND window = browser->GetSafeHwnd();

  delete browser;
  EXPECT_EQ(control.log, (std::vector<std::string>{"site", "close", "no site"}));
  // At Close the site, the event sink and the host object were all still there.
  EXPECT_EQ(control.siteWindowAtClose, window);
  ASSERT_FALSE(events.heard.empty());
  EXPECT_EQ(events.heard.back(), u"complete closing");
  EXPECT_TRUE(control.externalAtClose);
  // Then the sink was unadvised and every reference let go.
  EXPECT_EQ(control.point.unadvised.size(), 1u);
  EXPECT_EQ(control.refCount, 0);
  EXPECT_EQ(control.active.refCount, 0);
  EXPECT_FALSE(::IsWindow(window));
}

// ---- CWebPage on the document the browser hands out ---------------------------------------

class PageOfBrowser : public HostedBrowser {
 protected:
  void SetUp() override {
    HostedBrowser::SetUp();
    ASSERT_TRUE(dialog->Create(107, nullptr));
    ASSERT_TRUE(browser->Create(u"", WS_CHILD, {0, 0, 200, 100}, dialog.get(), 50));
    script.members[u"ClientCallJs"] = 77;
    control.page.script = &script;
  }
  void TearDown() override {
    page.reset();
    browser.reset();
    dialog.reset();
    HostedBrowser::TearDown();
  }
  void Attach() { ASSERT_TRUE(page->AttachDocument(browser->get_Document())); }

  fakes::RecordingDispatch script;
  std::unique_ptr<BrowserDialog> dialog = std::make_unique<BrowserDialog>();
  std::unique_ptr<toolkit::CWebBrowser> browser = std::make_unique<toolkit::CWebBrowser>();
  std::unique_ptr<toolkit::CWebPage> page = std::make_unique<toolkit::CWebPage>();
};

TEST_F(PageOfBrowser, PiecesGoReversedIntoTheBlock) {
  Attach();
  struct Case {
    std::string text;
    std::vector<std::u16string> block;  // element 0 first
  } cases[] = {
      {"6", {u"6"}},
      {"6:4", {u"4", u"6"}},
      {"5::a:", {u"a", u"5"}},
      {":::2:x", {u"x", u"2"}},
      {"2:http://h/p", {u"//h/p", u"http", u"2"}},
      {"", {}},
      {":::", {}},
      {"1:2:3:4:5:6:7:8:9:10", {u"10", u"9", u"8", u"7", u"6", u"5", u"4", u"3", u"2", u"1"}},
  };
  for (const Case& c : cases) {
    script.calls.clear();
    std::vector<char> text(c.text.begin(), c.text.end());
    text.push_back('\0');
    EXPECT_TRUE(page->CallScriptFunction("ClientCallJs", nullptr, text.data())) << c.text;
    ASSERT_EQ(script.calls.size(), 1u);
    EXPECT_EQ(script.calls[0].id, 77);
    EXPECT_EQ(script.calls[0].flags, DISPATCH_METHOD);
    EXPECT_EQ(script.calls[0].texts, c.block) << c.text;
    EXPECT_EQ(script.calls[0].types, std::vector<VARTYPE>(c.block.size(), VT_BSTR));
  }
}

TEST_F(PageOfBrowser, PiecesPastTheBlockAreDropped) {
  Attach();
  std::string text;
  for (int i = 1; i <= 20; ++i) text += std::to_string(i) + ":";
  EXPECT_TRUE(page->CallScriptFunction("ClientCallJs", nullptr, &text[0]));
  ASSERT_EQ(script.calls.size(), 1u);
  ASSERT_EQ(script.calls[0].texts.size(), 16u);
  EXPECT_EQ(script.calls[0].texts.front(), u"16");
  EXPECT_EQ(script.calls[0].texts.back(), u"1");
}

TEST_F(PageOfBrowser, TheTextIsCutInPlace) {
  Attach();
  char text[] = "2:100,200:";
  EXPECT_TRUE(page->CallScriptFunction("ClientCallJs", nullptr, text));
  EXPECT_EQ(std::memcmp(text,
                        "2\0"
                        "100,200\0",
                        sizeof text),
            0);
}

TEST_F(PageOfBrowser, ResultAndFailures) {
  Attach();
  toolkit::ScriptValue result;
  char text[] = "1";
  EXPECT_TRUE(page->CallScriptFunction("ClientCallJs", &result, text));
  EXPECT_EQ(result.vt, toolkit::kVtI4);
  EXPECT_EQ(result.lVal, 42);

  EXPECT_FALSE(page->CallScriptFunction("NoSuchFunction", nullptr, text));
  EXPECT_EQ(script.calls.size(), 1u);  // never invoked

  script.failure = DISP_E_EXCEPTION;
  EXPECT_FALSE(page->CallScriptFunction("ClientCallJs", nullptr, text));
  control.page.script = nullptr;  // get_Script fails
  EXPECT_FALSE(page->CallScriptFunction("ClientCallJs", nullptr, text));
  EXPECT_EQ(page->m_lastError, u"");
}

TEST_F(PageOfBrowser, NullPointerWithoutADocument) {
  char text[] = "2:1,1";
  EXPECT_FALSE(page->CallScriptFunction("ClientCallJs", nullptr, text));
  EXPECT_EQ(page->m_lastError, u"NULL pointer");
  page->m_lastError.clear();
  EXPECT_FALSE(page->AttachDocument(nullptr));
  EXPECT_EQ(page->m_lastError, u"NULL pointer");

  // A document property that isn't an HTML document holds nothing.
  page->m_lastError.clear();
  fakes::RecordingDispatch notADocument;
  control.documentProperty = &notADocument;
  EXPECT_FALSE(page->AttachDocument(browser->get_Document()));
  EXPECT_EQ(page->m_lastError, u"");
  EXPECT_FALSE(page->CallScriptFunction("ClientCallJs", nullptr, text));
  EXPECT_EQ(page->m_lastError, u"NULL pointer");
  browser.reset();  // lets go of the property before it goes
}

// The browser keeps the document it handed out until the next get_Document; the page keeps
// one reference of its own.
TEST_F(PageOfBrowser, HoldsOneReferenceToItsDocument) {
  fakes::Document first, second;
  control.document = &first;
  Attach();
  EXPECT_EQ(first.refCount, 2);
  control.document = &second;
  Attach();
  EXPECT_EQ(first.refCount, 0);
  EXPECT_EQ(second.refCount, 2);
  page.reset();
  EXPECT_EQ(second.refCount, 1);
  browser.reset();
  EXPECT_EQ(second.refCount, 0);
}

}  // namespace
