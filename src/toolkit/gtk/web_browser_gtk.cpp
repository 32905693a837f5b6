// The embedded browser on WebKitGTK. WebKit has no window.external: a document-start script
// in every frame creates it, each member posting its typed arguments to a script message
// handler, so strings arrive as VT_BSTR and integral numbers as VT_I4.
#include <webkit2/webkit2.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/text.h"
#include "framework/gtk/native_gtk.h"
#include "framework/message_box.h"
#include "toolkit/gtk/page_scripts_gtk.h"
#include "toolkit/gtk/page_wait_gtk.h"
#include "toolkit/gtk/script_values_gtk.h"
#include "toolkit/gtk/web_context_gtk.h"
#include "toolkit/gtk/web_document_gtk.h"
#include "toolkit/web_browser.h"

namespace toolkit {
namespace {

constexpr size_t kMaxAnnouncements = 16;  // the latest; a navigation follows its own at once
constexpr gint64 kAnnouncementLife = 2 * G_USEC_PER_SEC;  // older ones name no navigation
constexpr size_t kMaxDocuments = 4096;  // live in one page; beyond, no script's navigation counts

void RunLater(std::function<void()> task) {
  g_idle_add(
      +[](gpointer data) -> gboolean {
        std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
        (*task)();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)));
}

}  // namespace

struct CWebBrowser::Impl {
  CWebBrowser* owner = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;
  WebDocument document;
  IWebBrowserEvents* events = nullptr;
  bool silent = false;
  // The UI controller: once attached, no context menu, scroll bars as asked and the external.
  bool controllerAttached = false;
  bool showScrollBars = true;
  const PageBridge* bridge = nullptr;  // not owned
  struct Announcement {
    std::string origin, url;
    bool form = false;  // the address of a form, whose fields may replace its query
    gint64 time = 0;    // monotonic microseconds
  };
  std::deque<Announcement> announcements;
  struct Document {
    std::string origin;
    bool top = false;
  };
  std::map<std::string, Document> documents;  // the page's live ones, by their secret names
  bool tooManyDocuments = false;
  // The failure page: the address it stands for, and whether it is the document shown.
  std::string failedUrl;
  bool failurePending = false, failureShown = false;
  gint64 lastCrash = 0;     // when the page process last ended unasked, monotonic microseconds
  std::string clickOrigin;  // the document the player clicked last, and when
  gint64 clickTime = 0;

  // From the navigation script of a document: [origin, URL, kind] for a link or form,
  // [origin, "", ""] for a click, [origin, "", "live" or "gone", name, "top" or ""] as it comes
  // and goes.
  static void OnNavigationMessage(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                  Impl* self) {
    JSCValue* envelope = webkit_javascript_result_get_js_value(message);
    if (!jsc_value_is_array(envelope)) return;
    const std::string origin = ElementText(envelope, 0), url = ElementText(envelope, 1),
                      kind = ElementText(envelope, 2);
    if (url.empty() && (kind == "live" || kind == "gone"))
      return self->NoteDocument(ElementText(envelope, 3), origin, kind == "live",
                                ElementText(envelope, 4) == "top");
    if (url.empty()) {
      self->clickOrigin = origin;
      self->clickTime = g_get_monotonic_time();
      return;
    }
    self->announcements.push_back({origin, url, kind == "form", g_get_monotonic_time()});
    if (self->announcements.size() > kMaxAnnouncements) self->announcements.pop_front();
  }

  void NoteDocument(const std::string& name, const std::string& origin, bool live, bool top) {
    if (name.empty()) return;
    if (!live) {
      documents.erase(name);
    } else if (documents.size() < kMaxDocuments) {
      documents[name] = {origin, top};
    } else {
      tooManyDocuments = true;
    }
  }

  // The origins of the documents that may have started a navigation to `url`: the one that
  // announced it a moment ago, as a link or form; for a script's navigation, which nothing
  // announces, every document of the page, since the engine names none; none when unknown,
  // as for a server's redirect. A Referer names a document's address, which a sandboxed
  // document shares with its server's trusted pages, so it never counts.
  std::vector<std::string> Initiators(const std::string& url, WebKitNavigationAction* action) {
    if (webkit_navigation_action_is_redirect(action)) return {};
    const WebKitNavigationType type = webkit_navigation_action_get_navigation_type(action);
    if (type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
        type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED) {
      const std::string announcer = AnnouncedBy(url);
      return announcer.empty() ? std::vector<std::string>() : std::vector{announcer};
    }
    // Only a script's: an address a frame announced by a click it cancelled says nothing of it.
    const bool topKnown = std::any_of(documents.begin(), documents.end(),
                                      [](const auto& document) { return document.second.top; });
    if (type != WEBKIT_NAVIGATION_TYPE_OTHER || !topKnown || tooManyDocuments) return {};
    std::set<std::string> origins;
    for (const auto& document : documents) origins.insert(document.second.origin);
    return {origins.begin(), origins.end()};
  }

  // The origin of the document that announced a navigation to `url` last, a moment ago; ""
  // when no document did.
  std::string AnnouncedBy(const std::string& url) {
    const gint64 now = g_get_monotonic_time();
    while (!announcements.empty() && now - announcements.front().time > kAnnouncementLife)
      announcements.pop_front();
    for (auto it = announcements.rbegin(); it != announcements.rend(); ++it) {
      if (it->url != url && !(it->form && WithoutQuery(it->url) == WithoutQuery(url))) continue;
      std::string origin = it->origin;
      announcements.erase(std::next(it).base());
      return origin;
    }
    return "";
  }

  void ForgetDocuments() {
    documents.clear();
    tooManyDocuments = false;
  }

  static std::string WithoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
  }

  // No second window: the owner hears of the request, with the clicked document's origin when
  // the request answers the player's click of a moment ago.
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, Impl* self) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string url = webkit_uri_request_get_uri(request);
    std::string origin;
    const bool clicked = webkit_navigation_action_is_user_gesture(action) &&
                         g_get_monotonic_time() - self->clickTime < G_USEC_PER_SEC;
    if (clicked) {
      origin = self->AnnouncedBy(url);
      if (origin.empty()) origin = self->clickOrigin;
    }
    self->clickTime = 0;  // one click, one window
    if (self->events) self->events->NewWindowRequested(self->owner, url, origin);
    return nullptr;
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, Impl* self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE && WouldDownload(decision)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || self->events == nullptr)
      return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string url = webkit_uri_request_get_uri(request);
    bool cancel = false;
    self->events->BeforeNavigate2(self->owner, base::Utf8ToUtf16(url),
                                  Wide(webkit_navigation_action_get_frame_name(action)),
                                  self->Initiators(url, action), &cancel);
    if (!cancel) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // No page or frame starts a download: an answer the engine can't show, or one sent as an
  // attachment, is dropped instead of saved.
  static bool WouldDownload(WebKitPolicyDecision* decision) {
    auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_mime_type_supported(answer)) return true;
    SoupMessageHeaders* headers =
        webkit_uri_response_get_http_headers(webkit_response_policy_decision_get_response(answer));
    const char* disposition =
        headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    return disposition && g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, Impl* self) {
    if (event == WEBKIT_LOAD_COMMITTED) {
      self->failureShown = self->failurePending;
      self->failurePending = false;
      self->ForgetDocuments();  // the new top document and its frames tell of themselves
    }
    IWebBrowserEvents* events = self->events;
    if (events == nullptr) return;
    const std::u16string url = Wide(webkit_web_view_get_uri(view));
    if (event == WEBKIT_LOAD_COMMITTED) {
      events->NavigateComplete2(self->owner, url);
      events->TopDocumentChanged(self->owner, url);
    }
    if (event == WEBKIT_LOAD_FINISHED) events->DocumentComplete(self->owner, url);
  }

  // An error page of the server still loads; the log says what the player saw.
  static void OnLoadFinished(WebKitWebView* view, WebKitLoadEvent event, Impl*) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    WebKitWebResource* page = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response = page ? webkit_web_resource_get_response(page) : nullptr;
    const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (status >= 400)
      LogPageFailure(webkit_web_resource_get_uri(page), "HTTP " + std::to_string(status));
  }

  // Navigations that the client or the page stopped are no failures. The engine's own error
  // page would leave the window empty; the player sees what happened instead.
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error,
                               Impl* self) {
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
      return FALSE;
    LogPageFailure(uri, error->message);
    self->ShowFailure(uri, error->message);
    return TRUE;
  }

  void ShowFailure(const std::string& url, const std::string& reason) {
    failedUrl = base::IsWebLink(url) ? url : "";
    failurePending = true;
    webkit_web_view_load_alternate_html(view, FailurePage(reason, failedUrl).c_str(),
                                        url.empty() ? "about:blank" : url.c_str(), nullptr);
  }

  // A page process that ends unasked (a crash, the system's out-of-memory killer) takes the
  // page with it: it is loaded again once; a second end within a minute shows the failure page.
  static void OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason why,
                                     Impl* self) {
    self->ForgetDocuments();
    if (why == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const std::string reason = why == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                   ? "its page process ran out of memory"
                                   : "its page process ended unexpectedly";
    const char* current = webkit_web_view_get_uri(view);
    const std::string url = current ? current : "";
    const gint64 now = g_get_monotonic_time();
    const bool again = self->lastCrash != 0 && now - self->lastCrash < 60 * G_USEC_PER_SEC;
    self->lastCrash = now;
    if (again || self->failureShown) {
      LogPageFailure(url, reason);
      return self->ShowFailure(url, reason);
    }
    LogPageFailure(url, reason + "; it is loaded again");
    webkit_web_view_reload(view);
  }

  static gboolean OnFullScreen(Impl* self, bool fullScreen) {
    if (self->events) self->events->FullScreenChanged(self->owner, fullScreen);
    return FALSE;  // the engine goes on: the element covers the browser
  }
  static gboolean OnEnterFullScreen(WebKitWebView*, Impl* self) { return OnFullScreen(self, true); }
  static gboolean OnLeaveFullScreen(WebKitWebView*, Impl* self) {
    return OnFullScreen(self, false);
  }

  // F5 on the failure page tries the page again, as its link does.
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* key, Impl* self) {
    if (key->keyval != GDK_KEY_F5 || !self->failureShown || self->failedUrl.empty()) return FALSE;
    webkit_web_view_load_uri(self->view, self->failedUrl.c_str());
    return TRUE;
  }

  static gboolean OnTlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                              Impl*) {
    LogPageFailure(uri, "its certificate is not trusted");
    return FALSE;
  }

  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                Impl* self) {
    return self->controllerAttached;  // handled: no menu
  }

  // A silent window shows no dialogs; a page guarding itself with beforeunload still lets the
  // player leave it, or its links would go dead.
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, Impl* self) {
    if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
      return self->silent;
    if (self->silent) {
      webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
      return TRUE;
    }
    // Asked from the main loop, not from inside the engine's signal.
    webkit_script_dialog_ref(dialog);
    CWebBrowser* browser = self->owner;
    RunLater([browser, dialog] {
      if (framework::LiveWindows().count(browser)) {
        framework::CWnd* top = browser;
        while (top->GetParent()) top = top->GetParent();
        const int answer = framework::ShowMessageBox(
            top, u"Are you sure you want to leave this page?", top->GetWindowText(), MB_OKCANCEL);
        webkit_script_dialog_confirm_set_confirmed(dialog, answer == IDOK);
      }
      webkit_script_dialog_close(dialog);
      webkit_script_dialog_unref(dialog);
    });
    return TRUE;
  }

  // [origin, JSON of [name, tag, value, ...]] from the bridge world.
  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* message,
                              Impl* self) {
    JSCValue* envelope = webkit_javascript_result_get_js_value(message);
    if (!jsc_value_is_array(envelope)) return;
    std::string origin = ElementText(envelope, 0), json = ElementText(envelope, 1);
    if (json.size() > kMaxCallText) return;
    if (!WaitingForPage()) return self->Deliver(origin, json);
    CWebBrowser* browser = self->owner;
    HoldPageCall([browser, origin, json] {
      if (framework::LiveWindows().count(browser)) browser->m_impl->Deliver(origin, json);
    });
  }

  void Deliver(const std::string& origin, const std::string& json) {
    const PageBridge* host = controllerAttached ? bridge : nullptr;
    if (host == nullptr || !host->AcceptsOrigin(origin)) return;
    // Parsed apart from the page, so that a held call outlives the message it came in.
    static JSCContext* context = jsc_context_new();
    JSCValue* call = jsc_value_new_from_json(context, json.c_str());
    if (call && jsc_value_is_array(call)) Dispatch(*host, origin, call);
    if (call) g_object_unref(call);
  }

  // [name, tag, value, tag, value, ...]: values past the bridge's cap aren't read at all.
  static void Dispatch(const PageBridge& host, const std::string& origin, JSCValue* call) {
    JSCValue* lengthValue = jsc_value_object_get_property(call, "length");
    const int length =
        std::min(jsc_value_to_int32(lengthValue), 1 + 2 * static_cast<int>(kMaxCallArguments));
    g_object_unref(lengthValue);
    if (length < 1) return;
    std::vector<ScriptValue> args;
    for (int i = 1; i + 1 < length; i += 2) {
      const std::string tag = ElementText(call, i);
      JSCValue* item = jsc_value_object_get_property_at_index(call, i + 1);
      args.push_back(FromTagged(tag.empty() ? 'u' : tag[0], item));
      g_object_unref(item);
    }
    host.Call(origin, base::Utf8ToUtf16(ElementText(call, 0)), std::move(args));
  }

  void InstallUserContent() {
    webkit_user_content_manager_remove_all_scripts(content);
    webkit_user_content_manager_remove_all_style_sheets(content);
    const std::string navigationScript =
        Filled(kNavigationScript, "@URL_LIMIT@", std::to_string(kMaxUrlBytes + 64 * 1024));
    WebKitUserScript* navigation = webkit_user_script_new_for_world(
        navigationScript.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, navigation);
    webkit_user_script_unref(navigation);
    WebKitUserScript* relay =
        webkit_user_script_new(kCallRelayScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, relay);
    webkit_user_script_unref(relay);
    if (!controllerAttached) return;
    if (!showScrollBars) {
      WebKitUserStyleSheet* sheet =
          webkit_user_style_sheet_new(kNoScrollBars, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                      WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
      webkit_user_content_manager_add_style_sheet(content, sheet);
      webkit_user_style_sheet_unref(sheet);
    }
    if (bridge) {
      // The page sees exactly the members that the bridge binds.
      std::string script =
          Filled(kExternalScript, "@NAMES@", base::JsonStringArray(bridge->MemberNames()));
      WebKitUserScript* user =
          webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, user);
      webkit_user_script_unref(user);
      const std::string bridgeScript =
          Filled(kBridgeScript, "@ORIGINS@", base::JsonStringArray(bridge->Origins()));
      WebKitUserScript* bridge = webkit_user_script_new_for_world(
          bridgeScript.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, bridge);
      webkit_user_script_unref(bridge);
    }
  }

  static std::string Filled(std::string script, const std::string& mark, const std::string& what) {
    if (!mark.empty()) script.replace(script.find(mark), mark.size(), what);
    const std::string limit = std::to_string(kMaxCallText);
    for (size_t at; (at = script.find("@LIMIT@")) != std::string::npos;)
      script.replace(at, 7, limit);
    return script;
  }
};

CWebBrowser::CWebBrowser() : m_impl(new Impl) {
  m_impl->owner = this;
}

CWebBrowser::~CWebBrowser() {
  DestroyWindow();
}

bool CWebBrowser::Create(const std::u16string& windowName, UINT style, const framework::CRect& rect,
                         framework::CWnd* parent, int controlId) {
  Impl& impl = *m_impl;
  impl.content = webkit_user_content_manager_new();
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ClientWebContext(),
                                            "user-content-manager", impl.content, nullptr));
  impl.view = WEBKIT_WEB_VIEW(view);
  if (!framework::NativeWindow::Host(this, parent, view, rect, style, controlId)) {
    gtk_widget_destroy(view);
    impl.view = nullptr;
    return false;
  }
  impl.document.m_view = impl.view;
  m_native->opaque = true;  // a page paints its whole area, over a background of its own
  m_text = windowName;
  webkit_settings_set_enable_fullscreen(webkit_web_view_get_settings(impl.view), FALSE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(Impl::OnDecidePolicy), &impl);
  g_signal_connect(view, "load-changed", G_CALLBACK(Impl::OnLoadChanged), &impl);
  g_signal_connect(view, "load-changed", G_CALLBACK(Impl::OnLoadFinished), &impl);
  g_signal_connect(view, "load-failed", G_CALLBACK(Impl::OnLoadFailed), &impl);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(Impl::OnTlsFailed), &impl);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(Impl::OnWebProcessTerminated), &impl);
  g_signal_connect(view, "key-press-event", G_CALLBACK(Impl::OnKeyPress), &impl);
  g_signal_connect(view, "create", G_CALLBACK(Impl::OnCreate), &impl);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(Impl::OnEnterFullScreen), &impl);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(Impl::OnLeaveFullScreen), &impl);
  g_signal_connect(view, "context-menu", G_CALLBACK(Impl::OnContextMenu), &impl);
  g_signal_connect(view, "script-dialog", G_CALLBACK(Impl::OnScriptDialog), &impl);
  g_signal_connect(impl.content, "script-message-received::clientExternal",
                   G_CALLBACK(Impl::OnScriptMessage), &impl);
  webkit_user_content_manager_register_script_message_handler_in_world(
      impl.content, kMessageHandler, kBridgeWorld);
  g_signal_connect(impl.content, "script-message-received::clientNavigation",
                   G_CALLBACK(Impl::OnNavigationMessage), &impl);
  webkit_user_content_manager_register_script_message_handler_in_world(
      impl.content, kNavigationHandler, kBridgeWorld);
  impl.InstallUserContent();
  return true;
}

void CWebBrowser::Navigate(const std::u16string& url) {
  if (!m_impl->view) return;
  // A new view on screen already shows an empty document: loading about:blank into it would
  // delay the address that follows by a whole load, about 30 ms of every start. A hidden one
  // loads it: its owner shows it once a document is complete, and the engine draws nothing for
  // a hidden view, so a page that came first would appear later still.
  if (url == u"about:blank" && webkit_web_view_get_uri(m_impl->view) == nullptr &&
      gtk_widget_get_visible(GTK_WIDGET(m_impl->view)))
    return;
  webkit_web_view_load_uri(m_impl->view, base::Utf16ToUtf8(url).c_str());
}

WebDocument* CWebBrowser::get_Document() {
  return m_impl->view ? &m_impl->document : nullptr;
}

void CWebBrowser::put_Silent(bool silent) {
  m_impl->silent = silent;
}

void CWebBrowser::AllowFullScreen() {
  if (m_impl->view)
    webkit_settings_set_enable_fullscreen(webkit_web_view_get_settings(m_impl->view), TRUE);
}

void CWebBrowser::SetEventHandler(IWebBrowserEvents* handler) {
  m_impl->events = handler;
}

void CWebBrowser::RunScript(const std::string& script) {
  if (m_impl->view)
    webkit_web_view_evaluate_javascript(m_impl->view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
}

void CWebBrowser::ShowFailurePage(const std::string& reason) {
  if (m_impl->view) m_impl->ShowFailure("", reason);
}

std::string SecurityOrigin(const std::string& url) {
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(url.c_str());
  if (origin == nullptr) return {};
  // Schemes without a host (data:, about:) give documents an opaque origin.
  const char* host = webkit_security_origin_get_host(origin);
  if (host == nullptr || *host == 0) {
    webkit_security_origin_unref(origin);
    return {};
  }
  gchar* text = webkit_security_origin_to_string(origin);
  std::string result = text ? text : "";
  g_free(text);
  webkit_security_origin_unref(origin);
  return result == "null" ? std::string() : result;
}

LRESULT CWebBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CWebBrowserEx -------------------------------------------------------------------------

bool CWebBrowserEx::AttachUIController(bool showScrollBars) {
  if (!IsWindow()) return false;
  m_impl->controllerAttached = true;
  if (!showScrollBars) m_impl->showScrollBars = false;
  m_impl->InstallUserContent();
  return true;
}

void CWebBrowserEx::SetExternal(const PageBridge* bridge) {
  m_impl->bridge = bridge;
  if (m_impl->controllerAttached) m_impl->InstallUserContent();
}

void CWebBrowserEx::DetachUIController() {
  m_impl->controllerAttached = false;
  if (m_impl->content) m_impl->InstallUserContent();
}

}  // namespace toolkit
