// The Windows browser's COM objects against small doubles, and the real WebBrowser control
// where Wine can create it.
#include <exdispid.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "com_fakes.h"
#include "toolkit/web_browser.h"
#include "toolkit/win32/browser_control.h"
#include "toolkit/win32/web_ui_controller.h"

using toolkit::CExternalDispatch;
using toolkit::CWebUIController;

namespace {

// The controller implements two COM interfaces, each with its own IUnknown part, so a bare
// controller pointer doesn't say which face is meant. The cast picks one and yields the address
// that QueryInterface should hand out for it.
IDocHostUIHandler* HandlerFace(CWebUIController* controller) {
  return static_cast<IDocHostUIHandler*>(controller);
}

// The other face, the one a browser's connection point calls. Its address differs from the
// handler's although both lead to the same object and count.
DWebBrowserEvents2* EventsFace(CWebUIController* controller) {
  return static_cast<DWebBrowserEvents2*>(controller);
}

// Takes no reference, so the VARIANT must not be cleared: that would release something it never
// counted. The tests just let it go out of scope.
VARIANT DispatchArg(IDispatch* dispatch) {
  VARIANT v;
  v.vt = VT_DISPATCH;
  v.pdispVal = dispatch;
  return v;
}

// Wraps a VARIANT the way the browser passes its event arguments, by reference. Only the address
// is stored, so the target must outlive the event.
VARIANT RefArg(VARIANT* target) {
  VARIANT v;
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = target;
  return v;
}

// Plays the browser's part in sending an event. The arguments must already be in reversed order,
// since they go into the parameter block as they stand, with no named arguments and no place for a
// result.
HRESULT Fire(CWebUIController* controller, DISPID id, std::vector<VARIANT>& args) {
  DISPPARAMS params = {args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  return EventsFace(controller)
      ->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

// NavigateComplete2(frame, url): reversed, the frame is the last element.
HRESULT FireNavigateComplete(CWebUIController* controller, fakes::Browser* frame, VARIANT* url) {
  // The frame passes as its IWebBrowser2 face. Browser has two bases, and naming one makes the
  // pointer the same that its QueryInterface gives.
  std::vector<VARIANT> args = {RefArg(url), DispatchArg(static_cast<IWebBrowser2*>(frame))};
  return Fire(controller, DISPID_NAVIGATECOMPLETE2, args);
}

// Owns one BSTR and frees it on leaving the scope. Tests copy its value into other VARIANTs or
// point at it; those share the string and must neither clear it nor outlive this object.
struct StringVariant {
  explicit StringVariant(const std::u16string& text) {
    value.vt = VT_BSTR;
    value.bstrVal = fakes::Bstr(text);
  }
  ~StringVariant() { VariantClear(&value); }
  VARIANT value;
};

// ---- CWebUIController ------------------------------------------------------------------------

TEST(WebUIController, AnswersItsInterfacesAndNothingElse) {
  CWebUIController controller;
  struct Case {
    const IID* iid;
    void* face;
  } cases[] = {
      {&DIID_DWebBrowserEvents2, EventsFace(&controller)},
      {&IID_IDispatch, EventsFace(&controller)},
      {&IID_IDocHostUIHandler, HandlerFace(&controller)},
      {&IID_IUnknown, HandlerFace(&controller)},
  };
  // Each successful query adds one to a single count, whichever face it was asked for, so the four
  // cases take it from 0 to 4. Nothing is released in between.
  LONG expectedCount = 0;
  for (const Case& c : cases) {
    void* out = nullptr;
    EXPECT_EQ(EventsFace(&controller)->QueryInterface(*c.iid, &out), S_OK);
    EXPECT_EQ(out, c.face);
    EXPECT_EQ(controller.m_refCount, ++expectedCount);
  }
  for (const IID* foreign : {&IID_IOleClientSite, &IID_IWebBrowser2, &__uuidof(ICustomDoc)}) {
    // Starts non-null, so the check below proves that a refusal really clears the result.
    void* out = &controller;
    EXPECT_EQ(HandlerFace(&controller)->QueryInterface(*foreign, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  // A refused query must not take a reference.
  EXPECT_EQ(controller.m_refCount, expectedCount);
}

TEST(WebUIController, ReferenceCountNeverDeletes) {
  CWebUIController controller;
  EXPECT_EQ(HandlerFace(&controller)->AddRef(), 1u);
  // Goes on from the count the other face left, which shows that both share it.
  EXPECT_EQ(EventsFace(&controller)->AddRef(), 2u);
  EXPECT_EQ(EventsFace(&controller)->Release(), 1u);
  EXPECT_EQ(HandlerFace(&controller)->Release(), 0u);
  controller.m_show3DBorder = FALSE;  // still a live object
  EXPECT_EQ(controller.m_refCount, 0);
}

TEST(WebUIController, InvokeWithoutParametersIsInvalidForEveryEvent) {
  CWebUIController controller;
  // 0 and -1 name no event here. They must fail like the known ids, so the missing block is
  // noticed before the id is looked at.
  for (DISPID id : {DISPID_BEFORENAVIGATE2, DISPID_NAVIGATECOMPLETE2, DISPID_DOCUMENTCOMPLETE,
                    DISPID_NEWWINDOW2, 0, -1}) {
    EXPECT_EQ(EventsFace(&controller)
                  ->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              E_INVALIDARG)
        << id;
  }
}

TEST(WebUIController, MalformedNavigateCompleteInstallsNothing) {
  fakes::Document document;
  fakes::Browser frame;
  // The frame has a usable document, so a handler installed by mistake would show up below.
  frame.document = &document;
  CWebUIController controller;
  StringVariant url(u"https://game.example/");
  // Shares the string with url, which stays its owner.
  VARIANT text = url.value;
  VARIANT frameArg = DispatchArg(static_cast<IWebBrowser2*>(&frame));
  // Blocks are reversed, so a valid one is {url, frame} with the frame last. Each case breaks that
  // by length or by the type in one of the places.
  const std::vector<std::vector<VARIANT>> cases = {
      {},                          // no arguments
      {frameArg},                  // the frame alone
      {RefArg(&url.value), text},  // a string where the frame belongs
      {frameArg, text},            // the frame in the url's place
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    std::vector<VARIANT> args = cases[i];
    EXPECT_EQ(Fire(&controller, DISPID_NAVIGATECOMPLETE2, args), E_INVALIDARG) << i;
  }
  EXPECT_EQ(document.handler, nullptr);
}

TEST(WebUIController, NavigateCompleteInstallsTheHandlerOnTheFramesDocument) {
  fakes::Document document;
  fakes::Browser frame;
  frame.document = &document;
  CWebUIController controller;
  StringVariant url(u"about:blank");
  EXPECT_EQ(FireNavigateComplete(&controller, &frame, &url.value), S_OK);
  // The document has to get the handler face; the events face of the same controller would be a
  // different address.
  EXPECT_EQ(document.handler, HandlerFace(&controller));
  EXPECT_EQ(frame.refCount, 0);  // everything obtained was released
  EXPECT_EQ(document.refCount, 0);
}

TEST(WebUIController, OtherEventsAreAnsweredWithNothingDone) {
  fakes::Document document;
  fakes::Browser frame;
  frame.document = &document;
  CWebUIController controller;
  StringVariant url(u"about:blank");
  // A well-formed block for a frame that has a document, so it is the event id alone that keeps
  // the handler from being installed.
  std::vector<VARIANT> args = {RefArg(&url.value), DispatchArg(static_cast<IWebBrowser2*>(&frame))};
  EXPECT_EQ(Fire(&controller, DISPID_DOCUMENTCOMPLETE, args), S_OK);
  EXPECT_EQ(Fire(&controller, DISPID_NEWWINDOW2, args), S_OK);
  EXPECT_EQ(document.handler, nullptr);
}

TEST(WebUIController, DownloadsAreCancelledAndPagesGoOn) {
  CWebUIController controller;
  for (VARIANT_BOOL activeDocument : {VARIANT_FALSE, VARIANT_TRUE}) {
    // Starts false, so the download case passes only if the controller writes through the pointer,
    // and the page case only if it doesn't set it.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelArg, activeArg;
    cancelArg.vt = VT_BYREF | VT_BOOL;
    cancelArg.pboolVal = &cancel;
    activeArg.vt = VT_BOOL;
    activeArg.boolVal = activeDocument;
    std::vector<VARIANT> args = {cancelArg, activeArg};  // reversed
    EXPECT_EQ(Fire(&controller, DISPID_FILEDOWNLOAD, args), S_OK);
    // activeDocument true means the browser will show the content itself as a page, which goes on.
    // False means a file to save, and that is cancelled.
    EXPECT_EQ(cancel, activeDocument ? VARIANT_FALSE : VARIANT_TRUE);
  }
}

TEST(WebUIController, HostInfoAddsOnlyTheAskedFlags) {
  constexpr DWORD kOther = 0x40000;  // a flag the control set itself
  // A missing border adds 4 and missing scroll bars add 8, on top of the flag that was there. With
  // both missing the result is 0x40000 | 4 | 8 = 0x4000C.
  struct Case {
    BOOL border, scrollBars;
    DWORD expected;
  } cases[] = {
      {TRUE, TRUE, kOther},
      {FALSE, TRUE, kOther | 4},
      {FALSE, FALSE, kOther | 4 | 8},
      {TRUE, FALSE, kOther | 8},
  };
  for (const Case& c : cases) {
    CWebUIController controller;
    controller.m_show3DBorder = c.border;
    controller.m_showScrollBars = c.scrollBars;
    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof info;
    info.dwFlags = kOther;
    // An arbitrary value that must come back unchanged: the controller may touch nothing but the
    // flags.
    info.dwDoubleClick = 7;
    EXPECT_EQ(controller.GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, c.expected);
    EXPECT_EQ(info.dwDoubleClick, 7u);
    EXPECT_EQ(info.cbSize, sizeof info);
  }
  CWebUIController controller;
  // A null structure is tolerated and still answered with success.
  EXPECT_EQ(controller.GetHostInfo(nullptr), S_OK);
}

TEST(WebUIController, ExternalOnlyWhenOneIsSet) {
  CWebUIController controller;
  IDispatch* out = nullptr;
  // With no external set the call is refused, and the out pointer has to be null as well.
  EXPECT_EQ(controller.GetExternal(&out), E_NOTIMPL);
  EXPECT_EQ(out, nullptr);

  CExternalDispatch host;
  controller.m_external = &host;
  EXPECT_EQ(controller.GetExternal(&out), S_OK);
  EXPECT_EQ(out, static_cast<IDispatch*>(&host));
  EXPECT_EQ(host.m_refCount, 1);  // no reference added
}

TEST(WebUIController, ContextMenuIsSwallowedAndTheRestIsNotImplemented) {
  CWebUIController controller;
  POINT at = {1, 2};
  // S_OK tells the engine that the host has dealt with the menu, so it shows none of its own. For
  // the members below, E_NOTIMPL leaves the engine to its default behaviour.
  EXPECT_EQ(controller.ShowContextMenu(0, &at, nullptr, nullptr), S_OK);
  EXPECT_EQ(controller.ShowUI(0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(controller.HideUI(), E_NOTIMPL);
  EXPECT_EQ(controller.TranslateAccelerator(nullptr, nullptr, 0), E_NOTIMPL);
  EXPECT_EQ(controller.TranslateUrl(0, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(controller.GetTypeInfoCount(nullptr), E_NOTIMPL);
  EXPECT_EQ(controller.GetIDsOfNames(IID_NULL, nullptr, 0, 0, nullptr), E_NOTIMPL);
}

TEST(WebUIController, ConnectToUnadvisesThePreviousControl) {
  fakes::Browser first, second;
  // Different cookies for the two browsers, so the lists below show which connection was given up.
  first.point.nextCookie = 11;
  second.point.nextCookie = 22;
  {
    CWebUIController controller;
    EXPECT_EQ(controller.ConnectTo(&first), S_OK);
    ASSERT_EQ(first.point.advised.size(), 1u);
    // Pointer equality matters here: the sink must be the events face, since the browser will send
    // its events through it.
    EXPECT_EQ(first.point.advised[0], static_cast<IUnknown*>(EventsFace(&controller)));
    EXPECT_EQ(controller.m_adviseCookie, 11u);
    EXPECT_EQ(first.refCount, 1);  // the one reference the controller holds

    // Connecting to another browser first ends the old connection with the cookie it gave, 11, and
    // lets go of the old browser, then advises the new one.
    EXPECT_EQ(controller.ConnectTo(&second), S_OK);
    EXPECT_EQ(first.point.unadvised, std::vector<DWORD>{11});
    EXPECT_EQ(first.refCount, 0);
    EXPECT_EQ(second.point.advised.size(), 1u);
    EXPECT_EQ(controller.m_adviseCookie, 22u);
    EXPECT_EQ(controller.m_browser, static_cast<IWebBrowser2*>(&second));

    EXPECT_EQ(controller.ConnectTo(nullptr), S_OK);
    EXPECT_EQ(second.point.unadvised, std::vector<DWORD>{22});
    EXPECT_EQ(second.point.advised.size(), 1u);  // only disconnected
    EXPECT_EQ(controller.m_browser, nullptr);
    EXPECT_EQ(controller.m_adviseCookie, 0u);
    EXPECT_EQ(second.refCount, 0);
  }
  EXPECT_EQ(second.point.unadvised.size(), 1u);  // nothing more on destruction
  // The references taken to reach the connection points were all returned too.
  EXPECT_EQ(first.point.refCount, 0);
  EXPECT_EQ(second.point.refCount, 0);
}

TEST(WebUIController, ForeignOriginDocumentsGetNoExternal) {
  fakes::External external;
  CExternalDispatch host;
  // The host object and the controller are given the same bridge, so its list of origins is there
  // both for a call and for the choice of which documents see the object.
  host.m_bridge = &external.bridge;
  CWebUIController controller;
  controller.m_external = &host;
  controller.m_bridge = &external.bridge;
  controller.m_showScrollBars = FALSE;

  // The second address carries the permitted origin inside its path, so a plain text search would
  // let it through. Only the document's real origin may count.
  struct Case {
    std::u16string location;
    bool seesExternal;
  } cases[] = {
      {u"https://game.example/play?x=1", true},
      {u"https://evil.example/https://game.example", false},
      {u"about:blank", false},
  };
  for (const Case& c : cases) {
    // A new document for each address, so a handler left by the previous case can't be mistaken
    // for this one's.
    fakes::Document document;
    fakes::Browser frame;
    frame.document = &document;
    frame.location = c.location;
    StringVariant url(c.location);
    ASSERT_EQ(FireNavigateComplete(&controller, &frame, &url.value), S_OK);
    // A foreign document gets a handler as well. It differs only in that its GetExternal refuses.
    ASSERT_NE(document.handler, nullptr);
    IDispatch* out = nullptr;
    EXPECT_EQ(document.handler->GetExternal(&out) == S_OK, c.seesExternal);
    EXPECT_EQ(out, c.seesExternal ? static_cast<IDispatch*>(&host) : nullptr);
    // Every document keeps the host's choices about menu and scroll bars.
    DOCHOSTUIINFO info = {};
    EXPECT_EQ(document.handler->GetHostInfo(&info), S_OK);
    // Exactly 8: the hidden scroll bars alone, since the border setting was left as it was.
    EXPECT_EQ(info.dwFlags, 8u);
    EXPECT_EQ(document.handler->ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK);
  }
}

// Each chain runs from a document up through the documents holding its frame elements.
TEST(WebUIController, ADocumentsOriginIsTheOneTheEngineGivesIt) {
  using Link = CWebUIController::DocumentLink;
  struct Case {
    std::vector<Link> chain;
    std::string origin;
  } cases[] = {
      {{{"https://game.example/play", false}}, "https://game.example"},
      {{{"https://game.example:8080/a", false}, {"https://portal.example/", false}},
       "https://game.example:8080"},
      // A blank document carries its creator's origin, through blank ones between.
      {{{"about:blank", false}, {"https://game.example/", false}}, "https://game.example"},
      {{{"", false}, {"about:blank", false}, {"https://game.example/", false}},
       "https://game.example"},
      {{{"about:blank", false}}, ""},
      // Sandboxing makes a document opaque, and every frame nested in it.
      {{{"https://game.example/ask", true}, {"https://game.example/", false}}, "null"},
      {{{"https://game.example/ask", false},
        {"https://game.example/f", true},
        {"https://game.example/", false}},
       "null"},
      {{{"about:blank", true}, {"https://game.example/", false}}, "null"},
      // An address of no origin gives none, and nothing is inherited past it.
      {{{"javascript:1", false}, {"https://game.example/", false}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CWebUIController::EffectiveOrigin(c.chain), c.origin)
        << (c.chain.empty() ? "" : c.chain[0].url);
}

TEST(WebUIController, NavigationsReachTheOwner) {
  fakes::Events events;
  // Full address of the one navigation that the owner will refuse.
  events.cancelled = u"https://stop.example/";
  CWebUIController controller;
  controller.m_events = &events;
  fakes::Browser frame;
  // The frame's current document stands for the one that started the navigation.
  frame.location = u"https://login.example:8443/page?session=1";

  for (const std::u16string target : {u"https://go.example/", u"https://stop.example/"}) {
    StringVariant url(target), frameName(u"main"), empty(u"");
    // Fresh for each target, so the first navigation's answer can't leak into the second.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT cancelArg;
    cancelArg.vt = VT_BYREF | VT_BOOL;
    cancelArg.pboolVal = &cancel;
    // BeforeNavigate2(frame, url, flags, target frame, post data, headers, cancel), reversed.
    std::vector<VARIANT> args = {cancelArg,
                                 RefArg(&empty.value),
                                 RefArg(&empty.value),
                                 RefArg(&frameName.value),
                                 RefArg(&empty.value),
                                 RefArg(&url.value),
                                 DispatchArg(static_cast<IWebBrowser2*>(&frame))};
    EXPECT_EQ(Fire(&controller, DISPID_BEFORENAVIGATE2, args), S_OK);
    // The owner's bool has to arrive in the browser's own flag as VARIANT_TRUE, not just as any
    // non-zero number.
    EXPECT_EQ(cancel, target == events.cancelled ? VARIANT_TRUE : VARIANT_FALSE);
  }
  StringVariant done(u"https://go.example/");
  // Both completion events take the same two arguments, so one block serves for them.
  std::vector<VARIANT> args = {RefArg(&done.value),
                               DispatchArg(static_cast<IWebBrowser2*>(&frame))};
  EXPECT_EQ(Fire(&controller, DISPID_NAVIGATECOMPLETE2, args), S_OK);
  EXPECT_EQ(Fire(&controller, DISPID_DOCUMENTCOMPLETE, args), S_OK);
  // No "top" entry appears, because the controller was never connected to this frame.
  EXPECT_EQ(events.heard, (std::vector<std::u16string>{
                              u"before https://go.example/ main from https://login.example:8443",
                              u"before https://stop.example/ main from https://login.example:8443",
                              u"navigated https://go.example/", u"complete https://go.example/"}));
}

TEST(WebUIController, OnlyTheControlsOwnNavigationChangesTheTopDocument) {
  fakes::Events events;
  fakes::Browser top, frame;
  CWebUIController controller;
  controller.m_events = &events;
  // Makes top the control's own browser. The controller tells top-level navigations from those in
  // frames by comparing with it.
  ASSERT_EQ(controller.ConnectTo(&top), S_OK);
  StringVariant framed(u"https://ads.example/"), game(u"https://game.example/");
  std::vector<VARIANT> inFrame = {RefArg(&framed.value),
                                  DispatchArg(static_cast<IWebBrowser2*>(&frame))};
  std::vector<VARIANT> onTop = {RefArg(&game.value), DispatchArg(static_cast<IWebBrowser2*>(&top))};
  EXPECT_EQ(Fire(&controller, DISPID_NAVIGATECOMPLETE2, inFrame), S_OK);
  EXPECT_EQ(Fire(&controller, DISPID_NAVIGATECOMPLETE2, onTop), S_OK);
  // Both navigations are reported, but only the one on the connected browser adds a "top" entry,
  // right after its "navigated" one.
  EXPECT_EQ(events.heard, (std::vector<std::u16string>{u"navigated https://ads.example/",
                                                       u"navigated https://game.example/",
                                                       u"top https://game.example/"}));
  controller.ConnectTo(nullptr);
}

TEST(SecurityOrigin, SchemeHostAndAPortOnlyWhenNotTheDefault) {
  // The host is lowered to small letters, and user name, password, path and query are dropped.
  // Port 80 goes for http and 443 for https, while 8080 stays. Addresses without a host give an
  // empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"https://Game.Example/play?x=1", "https://game.example"},
      {"http://game.example:80/", "http://game.example"},
      {"http://game.example:8080/a", "http://game.example:8080"},
      {"https://user:pw@pay.example:443/", "https://pay.example"},
      {"about:blank", ""},
      {"data:text/html,x", ""},
      {"not a url", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(toolkit::SecurityOrigin(c.first), c.second) << c.first;
}

// ---- host object -------------------------------------------------------------------------

TEST(ExternalDispatch, NamesOnlyTheExternalsMembers) {
  fakes::External external;
  CExternalDispatch host;
  host.m_bridge = &external.bridge;
  // An id of -7 in a case means that the call must leave the caller's value alone. Names match by
  // exact case, so "jscallclient" is refused.
  struct Case {
    const wchar_t* name;
    HRESULT answer;
    DISPID id;
  } cases[] = {
      {L"JsCallClient", S_OK, 100},
      {L"jscallclient", E_NOTIMPL, -7},
      {L"SomethingElse", E_NOTIMPL, -7},
  };
  for (const Case& c : cases) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
    DISPID id = -7;
    EXPECT_EQ(host.GetIDsOfNames(IID_NULL, names, 1, 0, &id), c.answer) << c.name;
    EXPECT_EQ(id, c.id);
  }
}

TEST(ExternalDispatch, ACallOfMoreThanOneMebibyteOfTextIsRefused) {
  // The limit covers all text of a call together, counted in UTF-16 units: 1048575 for the title
  // plus 1 for the code is exactly 1048576 and passes. One unit more is refused.
  const struct {
    size_t titleLength;  // beside the one-unit code "6"
    bool taken;
  } cases[] = {{1024 * 1024 - 1, true}, {1024 * 1024, false}};
  for (const auto& c : cases) {
    fakes::External external;
    CExternalDispatch host;
    host.m_bridge = &external.bridge;
    StringVariant code(u"6"), title(std::u16string(c.titleLength, u'y'));
    // The title goes by reference and the code directly, so text behind a reference has to be
    // counted too.
    std::vector<VARIANT> block = {RefArg(&title.value), code.value};  // reversed
    DISPPARAMS params = {block.data(), nullptr, static_cast<UINT>(block.size()), 0};
    EXPECT_EQ(host.Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              c.taken ? S_OK : E_INVALIDARG)
        << c.titleLength;
    // A refused call must not reach the page member at all.
    EXPECT_EQ(external.calls.size(), c.taken ? 1u : 0u) << c.titleLength;
  }
}

TEST(ExternalDispatch, ArgumentsArriveInPageOrderWithTheirTypes) {
  fakes::External external;
  CExternalDispatch host;
  host.m_bridge = &external.bridge;
  StringVariant code(u" 10"), byRefText(u"by reference");
  VARIANT i4, integer, real, boolean, null, object, empty, ref;
  i4.vt = VT_I4, i4.lVal = 5;
  integer.vt = VT_INT, integer.intVal = -3;
  real.vt = VT_R8, real.dblVal = 2.5;
  boolean.vt = VT_BOOL, boolean.boolVal = VARIANT_TRUE;
  null.vt = VT_NULL;
  // The host itself serves as some object to pass; no reference is added for it.
  object = DispatchArg(&host);
  empty.vt = VT_EMPTY;
  ref = RefArg(&byRefText.value);
  // The page wrote (" 10", VT_INT, VT_I4, by-reference text, 2.5, true, null, object, undefined).
  std::vector<VARIANT> block = {empty, object, null, boolean, real, ref, i4, integer, code.value};
  DISPPARAMS params = {block.data(), nullptr, static_cast<UINT>(block.size()), 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(host.Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_EMPTY);  // the call yields no value
  ASSERT_EQ(external.calls.size(), 1u);
  const std::vector<toolkit::ScriptValue>& args = external.calls[0];
  ASSERT_EQ(args.size(), 9u);
  EXPECT_EQ(args[0].vt, toolkit::kVtBstr);
  // The leading space must survive, so the bridge gets the text as the page wrote it.
  EXPECT_EQ(args[0].bstrVal, u" 10");
  EXPECT_EQ(args[1].vt, toolkit::kVtInt);
  EXPECT_EQ(args[1].lVal, -3);
  EXPECT_EQ(args[2].vt, toolkit::kVtI4);
  EXPECT_EQ(args[2].lVal, 5);
  // The reference is resolved on the way, so the member sees an ordinary string.
  EXPECT_EQ(args[3].vt, toolkit::kVtBstr);
  EXPECT_EQ(args[3].bstrVal, u"by reference");
  EXPECT_EQ(args[4].vt, toolkit::kVtR8);
  EXPECT_EQ(args[4].dblVal, 2.5);
  EXPECT_EQ(args[5].vt, toolkit::kVtBool);
  EXPECT_TRUE(args[5].boolVal);
  EXPECT_EQ(args[6].vt, toolkit::kVtNull);
  EXPECT_EQ(args[7].vt, toolkit::kVtDispatch);
  EXPECT_EQ(args[8].vt, toolkit::kVtEmpty);
}

TEST(ExternalDispatch, InterfacesAndCountLikeAnAutomationObject) {
  CExternalDispatch host;
  // Non-null at first, so the failed query is seen to clear it.
  void* out = &host;
  EXPECT_EQ(host.QueryInterface(IID_IDocHostUIHandler, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(host.QueryInterface(IID_IDispatch, &out), S_OK);
  EXPECT_EQ(out, static_cast<IDispatch*>(&host));
  // The object starts with a count of 1 and the query above made it 2.
  EXPECT_EQ(host.Release(), 1u);
  EXPECT_EQ(host.Release(), 0u);
  EXPECT_EQ(host.Release(), 0u);  // never below zero, never deleted
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  EXPECT_EQ(host.Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
            S_OK);  // without an external nothing happens
}

// ---- the control's automation members ----------------------------------------------------

TEST(BrowserAutomation, NavigateDocumentAndSilentUseTheirDispatchIds) {
  fakes::RecordingDispatch control;
  fakes::Document document;
  // Each call on the control will answer with this document, so InvokeGetDocument has something to
  // return.
  control.answer = static_cast<IHTMLDocument2*>(&document);

  EXPECT_EQ(toolkit::InvokeNavigate(&control, u"https://game.example/"), S_OK);
  IDispatch* current = nullptr;
  EXPECT_EQ(toolkit::InvokeGetDocument(&control, &current), S_OK);
  EXPECT_EQ(current, static_cast<IDispatch*>(static_cast<IHTMLDocument2*>(&document)));
  // Gives back the reference that came with the result. The zero count checked at the end depends
  // on it.
  current->Release();
  EXPECT_EQ(toolkit::InvokePutSilent(&control, true), S_OK);

  ASSERT_EQ(control.calls.size(), 3u);
  const auto& navigate = control.calls[0];
  EXPECT_EQ(navigate.id, 104);
  EXPECT_EQ(navigate.flags, DISPATCH_METHOD);
  const VARTYPE ref = VT_BYREF | VT_VARIANT;
  // Reversed again: the address, the first argument, comes last as a plain string, and the four
  // optional arguments stand before it as references to VARIANTs.
  EXPECT_EQ(navigate.types, (std::vector<VARTYPE>{ref, ref, ref, ref, VT_BSTR}));
  EXPECT_EQ(navigate.texts.back(), u"https://game.example/");
  EXPECT_EQ(control.calls[1].id, 203);
  EXPECT_EQ(control.calls[1].flags, DISPATCH_PROPERTYGET);
  EXPECT_TRUE(control.calls[1].types.empty());
  EXPECT_EQ(control.calls[2].id, 551);
  EXPECT_EQ(control.calls[2].flags, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(control.calls[2].types, std::vector<VARTYPE>{VT_BOOL});
  // Automation requires the new value of a property put to be named with this id; a control may
  // reject the call otherwise.
  EXPECT_EQ(control.calls[2].named, std::vector<DISPID>{DISPID_PROPERTYPUT});
  EXPECT_EQ(document.refCount, 0);
}

// ---- the real control ----------------------------------------------------------------------

TEST(BrowserControl, ActivatesInPlaceInARealWindow) {
  // In-place activation needs OLE set up on this thread, not just COM.
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  HWND window = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  {
    // Lives in an inner scope so that it is destroyed before its window and before OLE is shut
    // down.
    toolkit::BrowserControl control;
    const HRESULT created = control.Create(window);
    // These two codes mean that the system has no such control, so the test is skipped. Any other
    // error counts as a failure.
    if (created == REGDB_E_CLASSNOTREG || created == CLASS_E_CLASSNOTAVAILABLE) {
      DestroyWindow(window);
      GTEST_SKIP() << "no WebBrowser control here";
    }
    ASSERT_EQ(created, S_OK);
    IOleInPlaceObject* inPlace = nullptr;
    ASSERT_EQ(control.Unknown()->QueryInterface(IID_IOleInPlaceObject,
                                                reinterpret_cast<void**>(&inPlace)),
              S_OK);
    HWND controlWindow = nullptr;
    EXPECT_EQ(inPlace->GetWindow(&controlWindow), S_OK);
    inPlace->Release();
    // The control's window must hang below the host window, which shows that it was activated in
    // place.
    EXPECT_TRUE(IsChild(window, controlWindow));

    control.Resize(200, 100);
    RECT area;
    GetWindowRect(controlWindow, &area);
    EXPECT_EQ(area.right - area.left, 200);
    EXPECT_EQ(area.bottom - area.top, 100);

    EXPECT_EQ(toolkit::InvokeNavigate(control.Dispatch(), u"about:blank"), S_OK);
    MSG msg;
    // Handles at most 100 messages that are already waiting and stops at an empty queue, so the
    // test can't hang on a page that never finishes.
    for (int i = 0; i < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
      DispatchMessageW(&msg);
    IDispatch* document = nullptr;
    toolkit::InvokeGetDocument(control.Dispatch(), &document);
    // The document may not exist yet, so null is accepted. What matters is that asking for it is
    // harmless and the reference is returned.
    if (document) document->Release();

    // The dispatch ids reach the members that the control's own interface reads back.
    IWebBrowser2* browser = nullptr;
    ASSERT_EQ(
        control.Unknown()->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)),
        S_OK);
    // Tries both values, so at least one pass has to change the property, whatever it was at the
    // start.
    for (bool silent : {true, false}) {
      EXPECT_EQ(toolkit::InvokePutSilent(control.Dispatch(), silent), S_OK);
      VARIANT_BOOL readBack = VARIANT_FALSE;
      EXPECT_EQ(browser->get_Silent(&readBack), S_OK);
      // VARIANT_TRUE is -1, so the value is compared with VARIANT_FALSE and not with 1.
      EXPECT_EQ(readBack != VARIANT_FALSE, silent);
    }
    CWebUIController controller;
    EXPECT_EQ(controller.ConnectTo(browser), S_OK);
    EXPECT_NE(controller.m_adviseCookie, 0u);
    // Unlike the ConnectionPoint double, the real one takes references on its sink.
    EXPECT_GT(controller.m_refCount, 0);  // the control holds the sink
    EXPECT_EQ(controller.ConnectTo(nullptr), S_OK);
    // After disconnecting the control must hold nothing of the controller, which lives on the
    // stack and is about to go away.
    EXPECT_EQ(controller.m_refCount, 0);
    browser->Release();
  }
  DestroyWindow(window);
  OleUninitialize();
}

}  // namespace
