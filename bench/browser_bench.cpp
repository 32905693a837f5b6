// Measures the embedded browser against a bare WebKitGTK program doing the same work:
//   browser_bench toolkit|bare URL
// prints first_load_ms, call_median_us and external_median_us.
//   browser_bench view URL [WIDTH HEIGHT [WINDOW_WIDTH WINDOW_HEIGHT]]
// only shows the page in a bare window until killed: the baseline of the frame and memory
// benchmarks.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "framework/gtk/native_gtk.h"
#include "framework/window.h"
#include "toolkit/web_browser.h"
#include "toolkit/web_page.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both timing loops run this often. The count is even, so Median picks the 101st smallest of 200
// values.
constexpr int kRounds = 200;

// Takes a copy because nth_element reorders the values. It sorts only as far as the middle needs,
// and for an even count answers the upper of the two middle values: 9, 1, 5, 3 gives index 2 of 1,
// 3, 5, 9, which is 5. The vector must not be empty, since index 0 would then be read from
// nothing.
double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Elapsed time with its fraction, from the steady clock, so that a change of the system time
// during a run can't distort it.
double Micros(Clock::time_point from) {
  return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

// Runs the GTK loop on this thread until a handler dispatched by it sets the flag. The flag is
// taken by reference so that the change is seen, and TRUE makes each turn sleep until an event
// comes instead of spinning.
void RunUntil(const bool& flag) {
  while (!flag) gtk_main_iteration_do(TRUE);
}

// What both programs do, each with its own means.
struct Subject {
  // Need not wait for the page: Report runs the main loop afterwards until loaded answers true.
  std::function<void()> create;       // window and browser, navigate to the URL
  std::function<bool()> loaded;       // the page has finished loading
  std::function<void()> callPage;     // call mark("x") and wait for it to have run
  std::function<void()> triggerPing;  // make the page call the host
  bool pinged = false;                // set by the host's handler
};

// Runs the same sequence for either program: create and load once, then all the calls, then all
// the pings. The functions in subject are called only from here, so what they capture by reference
// has to live until this returns.
void Report(Subject& subject) {
  const auto start = Clock::now();
  // Started before create, so the load time includes making the window and the browser.
  subject.create();
  while (!subject.loaded()) gtk_main_iteration_do(TRUE);
  std::printf("first_load_ms %.1f\n", Micros(start) / 1000);

  std::vector<double> calls, pings;
  for (int i = 0; i < kRounds; ++i) {
    auto t = Clock::now();
    subject.callPage();
    calls.push_back(Micros(t));
  }
  for (int i = 0; i < kRounds; ++i) {
    // Cleared before the trigger, not after it: BareCall runs the main loop itself, so the handler
    // may already have fired when triggerPing returns. Clearing the flag then would lose that ping
    // and leave RunUntil waiting.
    subject.pinged = false;
    auto t = Clock::now();
    subject.triggerPing();
    RunUntil(subject.pinged);
    pings.push_back(Micros(t));
  }
  std::printf("call_median_us %.1f\nexternal_median_us %.1f\n", Median(calls), Median(pings));
}

// Makes WebKit's asynchronous call behave like a blocking one. The callback writes to a local of
// this function, which is sound only because the function doesn't return before the callback has
// run.
void BareCall(WebKitWebView* view, const char* body) {
  bool done = false;
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "arg", "s", "x");
  // The length of -1 says that body ends at its null character. Each entry of the dictionary
  // becomes a named variable in the body, so a script can use arg, which holds "x" here.
  webkit_web_view_call_async_javascript_function(
      view, body, -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // A script that throws gives a null value, and its error is not asked for. The flag is set
        // either way, so a failed call still ends the wait.
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value) g_object_unref(value);
        *static_cast<bool*>(data) = true;
      },
      &done);
  RunUntil(done);
}

// ---- the toolkit ---------------------------------------------------------------------------

class BenchDialog : public framework::CDialog, public toolkit::IWebBrowserEvents {
 public:
  BenchDialog() : CDialog(107, nullptr) {}
  // The blank page loaded first also completes. Counting it would end the load time before the
  // real page has arrived.
  void DocumentComplete(toolkit::CWebBrowser*, const std::u16string& url) override {
    if (url != u"about:blank") loaded = true;
  }
  toolkit::CWebBrowserEx browser;
  toolkit::CWebPage page;
  bool loaded = false;
};

int RunToolkit(const char* url) {
  Subject subject;
  BenchDialog dialog;
  // Lives out here, not inside create, because the browser is given its address and the pings
  // arrive long after create has returned.
  const toolkit::PageBridge counter(
      {toolkit::kAnyOrigin},
      {{u"JsCallClient", [&subject](const auto&) { subject.pinged = true; }}});
  subject.create = [&] {
    dialog.Create(107, nullptr);
    dialog.SetWindowPos(0, 0, 800, 600, 0);
    dialog.ShowWindow(SW_SHOW);
    // Set before either navigation, so that the completion of the page can't be missed.
    dialog.browser.SetEventHandler(&dialog);
    dialog.browser.Create(u"", WS_CHILD | WS_VISIBLE, {0, 0, 800, 600}, &dialog, 170);
    dialog.browser.Navigate(u"about:blank");
    dialog.browser.AttachUIController(false);
    dialog.browser.SetExternal(&counter);
    dialog.browser.Navigate(base::Utf8ToUtf16(url));
    dialog.page.AttachDocument(dialog.browser.get_Document());
  };
  subject.loaded = [&] { return dialog.loaded; };
  subject.callPage = [&] {
    // A writable array made anew for each call, because CallScriptFunction cuts its argument text
    // in place.
    char text[] = "x";
    dialog.page.CallScriptFunction("mark", nullptr, text);
  };
  // The page is made to call out the same way in both programs.
  subject.triggerPing = [&] {
    // Goes to the WebKit view under the toolkit's browser, so only the way from the page back to
    // the host differs between the two measurements.
    BareCall(WEBKIT_WEB_VIEW(dialog.browser.native()->widget), "window.ping();");
  };
  Report(subject);
  return 0;
}

// ---- bare WebKitGTK ------------------------------------------------------------------------

struct Bare {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool loaded = false;
  // Points at the flag in Subject, because a signal handler gets a single data pointer and Bare is
  // already that.
  bool* pinged = nullptr;
};

int RunBare(const char* url) {
  Subject subject;
  Bare bare;
  bare.pinged = &subject.pinged;
  subject.create = [&] {
    bare.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(bare.window), 800, 600);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // Connected before the name is registered, so that no message can arrive unheard. The part
    // after the colons must equal the registered name.
    g_signal_connect(content, "script-message-received::bare",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, Bare* b) {
                       *b->pinged = true;
                     }),
                     &bare);
    webkit_user_content_manager_register_script_message_handler(content, "bare");
    bare.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
    g_signal_connect(
        bare.view, "load-changed",
        G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, Bare* b) {
          const char* uri = webkit_web_view_get_uri(view);
          // WebKit also reports a load as finished after it failed, so this ends the wait then
          // too. The address can be null, which std::string must not be given.
          if (event == WEBKIT_LOAD_FINISHED && uri && std::string(uri) != "about:blank")
            b->loaded = true;
        }),
        &bare);
    gtk_container_add(GTK_CONTAINER(bare.window), GTK_WIDGET(bare.view));
    gtk_widget_show_all(bare.window);
    // Mirrors the toolkit program, which also goes to the blank page first.
    webkit_web_view_load_uri(bare.view, "about:blank");
    webkit_web_view_load_uri(bare.view, url);
  };
  subject.loaded = [&] { return bare.loaded; };
  subject.callPage = [&] { BareCall(bare.view, "return window.mark(arg);"); };
  subject.triggerPing = [&] { BareCall(bare.view, "window.ping();"); };
  Report(subject);
  return 0;
}

// A view of width x height alone in its window, or, given a larger window, at the window's
// top left: the engine's web process uses more memory for a larger window around the same view.
int RunView(const char* url, int width, int height, int windowWidth, int windowHeight) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), std::max(width, windowWidth),
                              std::max(height, windowHeight));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new();
  if (windowWidth > width || windowHeight > height) {
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(view, width, height);
    gtk_fixed_put(GTK_FIXED(fixed), view, 0, 0);
    gtk_container_add(GTK_CONTAINER(window), fixed);
  } else {
    gtk_container_add(GTK_CONTAINER(window), view);
  }
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(view);
  gtk_main();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: browser_bench toolkit|bare URL\n");
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "view")
    return RunView(argv[2], argc > 4 ? std::atoi(argv[3]) : 1280,
                   argc > 4 ? std::atoi(argv[4]) : 768, argc > 6 ? std::atoi(argv[5]) : 0,
                   argc > 6 ? std::atoi(argv[6]) : 0);
  return mode == "bare" ? RunBare(argv[2]) : RunToolkit(argv[2]);
}
