// The browser hosted in real windows with a fake WebBrowser control in place of the system's:
// where the keyboard goes and which keys the control's accelerators see in the modal loop, the
// order in which a browser lets its control go, and calls into the page of the document it
// hands out.
#include <windows.h>

#include <exdispid.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com_fakes.h"
#include "framework/input.h"
#include "framework/window.h"
#include "game/bridge_rules.h"
#include "toolkit/skin_button.h"
#include "toolkit/web_browser.h"
#include "toolkit/web_page.h"

namespace {

using framework::CDialog;
using Events = std::vector<std::string>;

// "who what key": "control down 74", "accelerators char 61".
std::string Describe(const char* who, UINT message, WPARAM key) {
  const char* what = message == WM_KEYDOWN ? "down"
                     : message == WM_KEYUP ? "up"
                     : message == WM_CHAR  ? "char"
                                           : "key";
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02x", who, what, static_cast<unsigned>(key));
  return text;
}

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
    if (events) events->push_back(Describe("accelerators", msg->message, msg->wParam));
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
  Events* events = nullptr;
};

// The control: a browser with a connection point that also activates in place in a window of
// its own (and its document in one inside that when `pageWindow` is set), hands the frame its
// active object, and checks at Close that what it calls is still there. UI activation leaves
// the focus where it is. Like a real control's, its windows keep a pointer to it in their data.
class Control : public fakes::Browser, public IOleObject, public IOleInPlaceObject {
 public:
  Control() {
    document = &page;
    active.events = &events;
  }
  ~Control() { CloseWindows(); }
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
    CloseWindows();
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
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* caller, LONG, HWND parent,
                      LPCRECT) override {
    if (verb != OLEIVERB_INPLACEACTIVATE) return S_OK;
    host = parent;
    OpenWindows(parent);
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
  STDMETHODIMP GetWindow(HWND* out) override {
    *out = window;
    return window ? S_OK : E_FAIL;
  }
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

  // The keys and the focus changes its windows get, named "control" and "page".
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (control) {
      const char* who = hwnd == control->window ? "control" : "page";
      if (message == WM_KEYDOWN || message == WM_CHAR)
        control->events.push_back(Describe(who, message, wParam));
      else if (message == WM_KILLFOCUS)
        control->events.push_back(std::string(who) + " loses the focus");
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  void OpenWindows(HWND parent) {
    static const bool registered = [] {
      WNDCLASSW windowClass = {};
      windowClass.lpfnWndProc = WindowProc;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = L"FakeBrowserControl";
      return RegisterClassW(&windowClass) != 0;
    }();
    if (!registered) return;
    RECT area;
    GetClientRect(parent, &area);
    window = CreateWindowExW(0, L"FakeBrowserControl", L"", WS_CHILD | WS_VISIBLE, 0, 0, area.right,
                             area.bottom, parent, nullptr, GetModuleHandleW(nullptr), this);
    if (pageWindow)
      page.window =
          CreateWindowExW(0, L"FakeBrowserControl", L"", WS_CHILD | WS_VISIBLE, 0, 0, area.right,
                          area.bottom, window, nullptr, GetModuleHandleW(nullptr), this);
  }
  void CloseWindows() {
    if (window && IsWindow(window)) DestroyWindow(window);  // the page's goes with it
    window = page.window = nullptr;
  }

  IOleClientSite* site = nullptr;
  HWND host = nullptr;
  HWND window = nullptr;
  bool pageWindow = false;
  Events events;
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

// ---- the keyboard in a dialog with a page ---------------------------------------------------

constexpr UINT kStep = WM_USER + 7;
constexpr UINT kSettle = WM_USER + 8;

// Runs step(0), step(1)... from its own modal loop until one answers false, each once all
// that the one before posted has been handled, the characters made of its keys included.
class ScriptedDialog : public CDialog {
 public:
  ScriptedDialog() : CDialog(107, nullptr) {}
  bool OnInitDialog() override {
    PostMessage(kStep);
    return true;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case kStep:
        if (step && step(m_next++))
          PostMessage(kSettle);
        else
          EndDialog(IDOK);
        return 0;
      case kSettle:  // behind whatever the step's input posted in turn
        PostMessage(kStep);
        return 0;
      default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
  }
  std::function<bool(int)> step;

 private:
  int m_next = 0;
};

void PostKey(HWND target, WPARAM key) {
  const LPARAM scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
  ::PostMessageW(target, WM_KEYDOWN, key, 1 | (scan << 16));
}

void PostClick(HWND target) {
  ::PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// A control of the dialog beside the page, recording the keys it gets as "other".
class OtherControl : public framework::CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (events && (message == WM_KEYDOWN || message == WM_CHAR))
      events->push_back(Describe("other", message, wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  Events* events = nullptr;
};

// The game window's key handling: game::FilterKey decides, as in CGameDialog, and what the
// window would do (full screen, message 6 to the page) is recorded instead.
class GameKeysDialog : public ScriptedDialog {
 public:
  explicit GameKeysDialog(Events* events) : m_events(events) { other.events = events; }
  bool OnInitDialog() override {
    created = browser.Create(u"", WS_CHILD | WS_VISIBLE, {0, 0, 200, 100}, this, 170) &&
              other.CreateChild(this, {0, 120, 50, 140}, WS_CHILD | WS_VISIBLE, 171);
    SetFocusControl(170);
    return ScriptedDialog::OnInitDialog();
  }
  bool PreTranslateMessage(framework::MSG* msg) override {
    switch (msg->message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP: {
        const game::KeyOutcome outcome =
            game::FilterKey(msg->message, static_cast<unsigned>(msg->wParam), keysToPage,
                            framework::GetTickCount(), &m_lastKeyTick);
        if (outcome.toggleFullScreen) m_events->push_back("full screen");
        if (outcome.functionKey >= 0)
          m_events->push_back("page told " + std::to_string(outcome.functionKey));
        return AnswerKey(msg, outcome.kind);
      }
      default:
        return CDialog::PreTranslateMessage(msg);
    }
  }

  bool keysToPage = false;
  bool created = false;
  toolkit::CWebBrowser browser;
  OtherControl other;

 private:
  Events* m_events;
  uint32_t m_lastKeyTick = 0;
};

// Keys the filter passes on reach the page as plain keys, never the control's accelerators
// (where F5 would reload the game and Esc stop it loading); the dialog's own handling offers
// them to the accelerators first and dispatches what they leave.
TEST_F(HostedBrowser, KeysReachThePageAsTheGameWindowsFilterSays) {
  struct Case {
    const char* name;
    WPARAM key;
    bool keysToPage;
    bool consumed;  // by the accelerators
    bool toOther;   // aimed at the other control instead of the page
    Events expected;
  } cases[] = {
      {"a letter",
       'A',
       false,
       false,
       false,
       {"accelerators down 41", "control down 41", "accelerators char 61", "control char 61"}},
      {"an arrow", VK_LEFT, false, false, false, {"accelerators down 25", "control down 25"}},
      {"F5, forwarding off", VK_F5, false, false, false, {"control down 74"}},
      // The character of a key passed on is a key of its own, the dialog's to hand on.
      {"Esc",
       VK_ESCAPE,
       false,
       false,
       false,
       {"control down 1b", "accelerators char 1b", "control char 1b"}},
      {"Enter",
       VK_RETURN,
       false,
       false,
       false,
       {"control down 0d", "accelerators char 0d", "control char 0d"}},
      {"F5, forwarding on", VK_F5, true, false, false, {"page told 4"}},
      {"F8", VK_F8, false, false, false, {"full screen"}},
      {"a key the accelerators take", VK_TAB, false, true, false, {"accelerators down 09"}},
      {"a key for another control", VK_TAB, false, false, true, {"other down 09", "other char 09"}},
  };
  constexpr int kCases = sizeof cases / sizeof cases[0];
  std::vector<Events> heard;
  HWND page = nullptr;
  {
    GameKeysDialog dialog(&control.events);
    dialog.step = [&](int step) {
      if (step == 0) {
        page = control.window;
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(::GetFocus(), page);
      } else {
        heard.push_back(control.events);
      }
      control.events.clear();
      if (step == kCases || page == nullptr) return false;
      const Case& c = cases[step];
      dialog.keysToPage = c.keysToPage;
      control.active.consumed.assign(c.consumed ? 1 : 0, c.key);
      PostKey(c.toOther ? dialog.other.GetSafeHwnd() : page, c.key);
      return true;
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.created);
  }
  ASSERT_EQ(heard.size(), static_cast<size_t>(kCases));
  for (int i = 0; i < kCases; ++i) EXPECT_EQ(heard[i], cases[i].expected) << cases[i].name;
  // The accelerators saw the system's own record, aimed at the control's window.
  ASSERT_FALSE(control.active.offered.empty());
  for (const ::MSG& m : control.active.offered) EXPECT_EQ(m.hwnd, page);
  // The browser's end lets go of every reference to the control and its active object.
  EXPECT_EQ(control.active.refCount, 0);
  EXPECT_EQ(control.refCount, 0);
}

// The page is the dialog's default control; beside it a skin button, which is not in the Tab
// order, and a control that is.
class PageDialog : public ScriptedDialog {
 public:
  bool OnInitDialog() override {
    created = browser.Create(u"", WS_CHILD | WS_VISIBLE, {0, 0, 200, 100}, this, 150) &&
              button.Create(u"", WS_CHILD | WS_VISIBLE, {0, 110, 60, 140}, this, 151) &&
              field.CreateChild(this, {70, 110, 130, 140}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 152);
    SetFocusControl(150);
    return ScriptedDialog::OnInitDialog();
  }
  bool OnCommand(WPARAM wParam, LPARAM) override {
    clicks.push_back(LOWORD(wParam));
    return true;
  }

  bool created = false;
  toolkit::CWebBrowser browser;
  toolkit::CxSkinButton button;
  framework::CWnd field;
  std::vector<int> clicks;
};

// The keyboard goes to the page whenever its dialog is activated, and stays there when a skin
// button is pressed; it ends in the page's own window when the control has one (the real
// control's document does), else in the control's, never in the window that hosts it.
TEST_F(HostedBrowser, TheKeyboardStaysWithThePage) {
  for (bool pageWindow : {false, true}) {
    SCOPED_TRACE(pageWindow ? "the document has a window" : "the control's window");
    control.pageWindow = pageWindow;
    CDialog other(107, nullptr);
    ASSERT_TRUE(other.Create(107, nullptr));
    PageDialog dialog;
    HWND page = nullptr;
    dialog.step = [&](int step) {
      HWND self = dialog.GetSafeHwnd();
      switch (step) {
        case 0:
          page = pageWindow ? control.page.window : control.window;
          EXPECT_NE(page, nullptr);
          EXPECT_EQ(::GetActiveWindow(), self);
          EXPECT_EQ(::GetFocus(), page) << "once activated";
          PostClick(dialog.button.GetSafeHwnd());
          return page != nullptr;
        case 1:
          EXPECT_EQ(dialog.clicks, std::vector<int>{151});
          EXPECT_EQ(::GetFocus(), page) << "after a press on the skin button";
          PostClick(dialog.field.GetSafeHwnd());
          return true;
        case 2:
          EXPECT_EQ(::GetFocus(), dialog.field.GetSafeHwnd()) << "a control in the Tab order";
          ::SetActiveWindow(other.GetSafeHwnd());
          EXPECT_EQ(::GetActiveWindow(), other.GetSafeHwnd());
          // Not brought forward by its default control.
          dialog.FocusDefaultControl();
          EXPECT_EQ(::GetActiveWindow(), other.GetSafeHwnd());
          EXPECT_NE(::GetFocus(), page);
          // Back: the page, not the control the dialog manager kept from before.
          ::SetActiveWindow(self);
          EXPECT_EQ(::GetActiveWindow(), self);
          EXPECT_EQ(::GetFocus(), page) << "activated again";
          // Asked again while it has it: the page keeps it, with no blur in between.
          control.events.clear();
          dialog.FocusDefaultControl();
          EXPECT_EQ(::GetFocus(), page);
          EXPECT_EQ(control.events, Events{});
          return false;
        default:
          return false;
      }
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.created);
  }
}

class BrowserDialog : public CDialog {
 public:
  BrowserDialog() : CDialog(107, nullptr) {}
};

TEST_F(HostedBrowser, DeletedBrowserClosesItsControlBeforeItsObjectsGo) {
  fakes::Events events;
  fakes::External external;
  control.location = u"https://game.example/play";
  BrowserDialog dialog;
  ASSERT_TRUE(dialog.Create(107, nullptr));
  auto* browser = new toolkit::CWebBrowserEx;
  ASSERT_TRUE(browser->Create(u"", WS_CHILD | WS_VISIBLE, {0, 0, 200, 100}, &dialog, 50));
  browser->SetEventHandler(&events);
  ASSERT_TRUE(browser->AttachUIController(false));
  browser->SetExternal(&external.bridge);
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
