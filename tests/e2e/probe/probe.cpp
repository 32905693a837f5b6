// Shows each toolkit piece in a window of its own, for the end-to-end tests. What happens is
// printed to standard output, one event a line; commands come on standard input.
//
//   toolkit-probe buttons LINK
//   toolkit-probe translucent PICTURE.png
//   toolkit-probe browser URL
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "framework/bitmap.h"
#include "framework/window.h"
#include "toolkit/skin_button.h"
#include "toolkit/translucent_dialog.h"
#include "toolkit/web_browser.h"
#include "toolkit/web_page.h"

using framework::Bitmap;
using framework::CRect;
using toolkit::BitmapPtr;
using toolkit::CxSkinButton;

namespace {

// Flushed line by line: output to a pipe is otherwise held back in a buffer, and a test would wait
// for an event already printed.
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// One flat colour for a whole picture: with another colour for each state, a single sampled pixel
// tells which picture a button shows.
BitmapPtr Solid(int w, int h, COLORREF color) {
  auto bitmap = std::make_shared<Bitmap>(w, h, 24);
  framework::FillRect(framework::PixelView::Of(*bitmap), {0, 0, w, h}, color);
  return bitmap;
}

// A disc on the mask's key colour: the button becomes round.
BitmapPtr DiscMask(int size) {
  // Begins as key colour throughout; the loop then blackens the pixels whose centre lies in the
  // disc. For size 60 the radius is 30: pixel (0, 0) gives 29.5² + 29.5² = 1740.5, above 900, and
  // keeps the key, while (30, 0) gives 0.5² + 29.5² = 870.5 and turns black.
  auto mask = Solid(size, size, toolkit::kMaskKey);
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if ((x + 0.5 - r) * (x + 0.5 - r) + (y + 0.5 - r) * (y + 0.5 - r) <= r * r)
        framework::FillRect(framework::PixelView::Of(*mask), {x, y, x + 1, y + 1}, 0);
  return mask;
}

// The type goes in front of the value, so that a number and a text that look alike stay apart:
// "I4:3" and "BSTR:3".
std::string Describe(const toolkit::ScriptValue& v) {
  switch (v.vt) {
    case toolkit::kVtBstr:
      return "BSTR:" + base::Utf16ToUtf8(v.bstrVal);
    case toolkit::kVtI4:
      return "I4:" + std::to_string(v.lVal);
    case toolkit::kVtR8:
      // std::to_string writes six decimals, so 2.5 is printed as "R8:2.500000".
      return "R8:" + std::to_string(v.dblVal);
    case toolkit::kVtBool:
      return std::string("BOOL:") + (v.boolVal ? "true" : "false");
    case toolkit::kVtNull:
      return "NULL";
    case toolkit::kVtDispatch:
      return "DISPATCH";
    default:
      // Types without a case of their own end up here too, not just an empty value.
      return "EMPTY";
  }
}

// Prints width and height in place of right and bottom: {20, 20, 140, 60} becomes "20 20 120 40"
// after the name.
std::string Describe(const char* what, const CRect& r) {
  return std::string(what) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.Width()) + " " + std::to_string(r.Height());
}

// Reads commands from standard input and hands each line to `run`.
template <typename Run>
void WatchInput(Run* run) {
  // Descriptor 0 is standard input. Nothing is read at this point: the callback runs later, from
  // GLib's main loop, so a command is handled between window events and not during one. `run` is
  // kept as a bare pointer and must still exist then.
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(
      input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP),
      +[](GIOChannel* channel, GIOCondition condition, gpointer data) -> gboolean {
        gchar* line = nullptr;
        if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) !=
                G_IO_STATUS_NORMAL ||
            line == nullptr) {
          // Once the writer has closed the pipe, G_IO_HUP stays set and would wake this callback
          // again and again, so the watch is removed. A read that brings no line without it leaves
          // the watch in place.
          return condition & G_IO_HUP ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        }
        std::string command(line);
        // GLib allocated the line, so it is given back with g_free, after the copy.
        g_free(line);
        // GLib leaves the line end on, and "paints\n" wouldn't equal the "paints" that the dialogs
        // compare with.
        while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
          command.pop_back();
        (*static_cast<Run*>(data))(command);
        return G_SOURCE_CONTINUE;
      },
      run);
}

// ---- buttons -----------------------------------------------------------------------------

class ButtonsDialog : public framework::CDialog {
 public:
  explicit ButtonsDialog(std::string link) : CDialog(107, nullptr), m_link(std::move(link)) {}

  bool OnInitDialog() override {
    SetWindowPos(100, 100, 400, 240, 0);
    SetWindowText(u"buttons");
    Make(m_plain, u"Go", 1001, {20, 20, 140, 60}, WS_CHILD | WS_VISIBLE);
    // The pictures are 120 by 40, the size of the button's rectangle.
    m_plain.SetSkin(Solid(120, 40, framework::RGB(255, 0, 0)),
                    Solid(120, 40, framework::RGB(0, 160, 0)),
                    Solid(120, 40, framework::RGB(0, 0, 255)), nullptr, nullptr, nullptr, 0, 0, 0);
    m_plain.SetLabelColor(framework::RGB(255, 255, 255));
    m_plain.SetTipText(u"a tip");
    Make(m_linked, u"", 1002, {20, 80, 140, 120}, WS_CHILD | WS_VISIBLE);
    m_linked.SetSkin(Solid(120, 40, framework::RGB(128, 128, 128)),
                     Solid(120, 40, framework::RGB(64, 64, 64)), nullptr, nullptr, nullptr, nullptr,
                     0, 0, 0);
    // The pointer goes into m_link, a member declared before the buttons and so destroyed after
    // them.
    m_linked.SetLink(m_link.c_str());
    // The rectangle is 100 by 100, the pictures and the mask 60 by 60. Make prints its line before
    // the skin is set, so the size in it is the one from before SetSkin.
    Make(m_round, u"", 1003, {200, 20, 300, 120}, WS_CHILD | WS_VISIBLE);
    m_round.SetSkin(Solid(60, 60, framework::RGB(255, 255, 0)),
                    Solid(60, 60, framework::RGB(0, 255, 255)), nullptr, nullptr, nullptr,
                    DiscMask(60), 0, 0, 0);
    MakeToggle(m_check, 1004, {20, 140, 60, 170}, BS_AUTOCHECKBOX | WS_GROUP);
    // WS_GROUP begins a group that lasts until the next control with that style: 1005 and 1006
    // belong together, and 1007 stands alone. By the Win32 rule, checking 1006 clears 1005 and
    // leaves 1007 as it was.
    MakeToggle(m_radioA, 1005, {80, 140, 120, 170}, BS_AUTORADIOBUTTON | WS_GROUP);
    MakeToggle(m_radioB, 1006, {140, 140, 180, 170}, BS_AUTORADIOBUTTON);
    MakeToggle(m_outside, 1007, {200, 140, 240, 170}, BS_AUTORADIOBUTTON | WS_GROUP);
    return true;
  }

  // "checks": the check state of the toggles; "paints": how often the window has painted.
  void operator()(const std::string& command) {
    if (command == "paints") Say("paints " + std::to_string(m_paints));
    if (command != "checks") return;
    std::string line = "checks";
    // Gives one line in a fixed order, such as "checks 1004=1 1005=0 1006=1 1007=0".
    for (CxSkinButton* b : {&m_check, &m_radioA, &m_radioB, &m_outside})
      line += " " + std::to_string(b->GetDlgCtrlID()) + "=" +
              std::to_string(b->SendMessage(BM_GETCHECK));
    Say(line);
  }

  bool OnCommand(WPARAM wParam, LPARAM) override {
    if ((wParam >> 16) == BN_CLICKED) Say("clicked " + std::to_string(wParam & 0xFFFF));
    return true;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The result is a pointer that is used after this method has returned, so the brush is a
    // member and not a local.
    if (message == WM_CTLCOLORDLG) return reinterpret_cast<LRESULT>(&m_background);
    if (message == WM_PAINT) {
      // As a skinned frame does: its buttons repaint with it.
      ++m_paints;
      // Only the buttons are invalidated, not the dialog. If their repainting came back here as
      // another WM_PAINT, the two would drive each other without end, and "paints" would show the
      // count climbing.
      for (CxSkinButton* b : {&m_plain, &m_linked, &m_round}) b->Invalidate();
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }

 private:
  // Prints the position that was asked for, relative to the dialog, but the size read back from
  // the created window, so a test sees whether the two agree.
  void Make(CxSkinButton& button, const std::u16string& caption, int id, CRect rect, UINT style) {
    button.Create(caption, style, rect, this, id);
    CRect screen = button.GetWindowRect();
    Say("button " + std::to_string(id) + " " + std::to_string(rect.left) + " " +
        std::to_string(rect.top) + " " + std::to_string(screen.Width()) + " " +
        std::to_string(screen.Height()));
  }

  // Prints no "button" line, unlike Make: a test has to know where the toggles are. The pictures
  // are 40 by 30, like the rectangles passed in.
  void MakeToggle(CxSkinButton& button, int id, CRect rect, UINT style) {
    button.Create(u"", WS_CHILD | WS_VISIBLE | style, rect, this, id);
    button.SetSkin(Solid(40, 30, framework::RGB(200, 200, 200)),
                   Solid(40, 30, framework::RGB(40, 40, 40)), nullptr, nullptr, nullptr, nullptr, 1,
                   0, 0);
  }

  std::string m_link;
  int m_paints = 0;
  framework::CBrush m_background{framework::RGB(255, 255, 255)};
  CxSkinButton m_plain, m_linked, m_round, m_check, m_radioA, m_radioB, m_outside;
};

// ---- translucent -------------------------------------------------------------------------

class ProbeOverlay : public toolkit::CStandardDialog {
 public:
  explicit ProbeOverlay(toolkit::CTranslucentDialog* owner)
      : CStandardDialog(102, framework::RGB(0, 255, 0), owner) {}

  bool OnInitDialog() override {
    // The base class sets the dialog up before the button is added to it.
    CStandardDialog::OnInitDialog();
    m_button.Create(u"", WS_CHILD | WS_VISIBLE, {40, 40, 100, 80}, this, 1201);
    m_button.SetSkin(Solid(60, 40, framework::RGB(255, 0, 255)), nullptr, nullptr, nullptr, nullptr,
                     nullptr, 0, 0, 0);
    return true;
  }

  bool OnCommand(WPARAM wParam, LPARAM) override {
    if ((wParam >> 16) == BN_CLICKED) Say("clicked " + std::to_string(wParam & 0xFFFF));
    return true;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = CStandardDialog::WindowProc(message, wParam, lParam);
    if (message == WM_MOVE || message == WM_SIZE) Say(Describe("overlay", GetWindowRect()));
    // A mark of its own, away from its corner: what the overlay paints besides its key colour.
    if (message == WM_PAINT)
      reinterpret_cast<framework::CDC*>(wParam)->FillSolidRect({420, 60, 440, 80},
                                                               framework::RGB(0, 0, 255));
    return result;
  }

 private:
  CxSkinButton m_button;
};

// Together with ProbeOverlay this prints a line for each move or resize of either window, in the
// same format, so a test can compare "overlay" with "backdrop" and see whether they stay together.
class ProbeBackdrop : public toolkit::CTranslucentDialog {
 public:
  explicit ProbeBackdrop(std::unique_ptr<Bitmap> image)
      : CTranslucentDialog(129, std::move(image), nullptr) {}

  toolkit::CStandardDialog* CreateOverlayDialog() override { return new ProbeOverlay(this); }
  void OnBeforeFirstRender() override {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = CTranslucentDialog::WindowProc(message, wParam, lParam);
    if (message == WM_MOVE || message == WM_SIZE) Report();
    return result;
  }

 private:
  // Screen position and size of the whole window, read anew at each call.
  void Report() { Say(Describe("backdrop", GetWindowRect())); }
};

// ---- browser -----------------------------------------------------------------------------

// A bridge for any document, with a second member beyond the game's: the page sees what the
// bridge binds. Each call is said with its member's number and its arguments.
toolkit::PageBridge::Member Recorder(int number) {
  // `number` is captured by value because the function outlives this call inside the bridge.
  // Member 2 called with the integer 3 and the text "a" prints "external 2 I4:3 BSTR:a".
  return [number](const std::vector<toolkit::ScriptValue>& args) {
    std::string line = "external " + std::to_string(number);
    for (const auto& arg : args) line += " " + Describe(arg);
    Say(line);
  };
}

class BrowserDialog : public framework::CDialog, public toolkit::IWebBrowserEvents {
 public:
  explicit BrowserDialog(std::string url) : CDialog(107, nullptr), m_url(std::move(url)) {}

  bool OnInitDialog() override {
    SetWindowPos(50, 50, 800, 600, 0);
    SetWindowText(u"browser");
    // Set before the browser is created, so that no event comes before there is someone to receive
    // it.
    m_browser.SetEventHandler(this);
    if (!m_browser.Create(u"", WS_CHILD | WS_VISIBLE | 0x1000, {0, 0, 800, 600}, this, 170))
      return true;
    m_browser.Navigate(u"about:blank");
    m_browser.AttachUIController(false);
    m_browser.SetExternal(&m_recorder);
    // Comes after SetExternal: the bridge is then in place when the page's first script runs.
    m_browser.Navigate(base::Utf8ToUtf16(m_url));
    m_page.AttachDocument(m_browser.get_Document());
    return true;
  }

  void BeforeNavigate2(toolkit::CWebBrowser*, const std::u16string& url,
                       const std::u16string& frame, const std::vector<std::string>& initiators,
                       bool*) override {
    // Origins are joined with commas: a and b give "from=a,b", and no initiator gives an empty
    // "from=". The last parameter is left unnamed and untouched, so this handler cancels no
    // navigation.
    std::string from;
    for (const std::string& origin : initiators) from += (from.empty() ? "" : ",") + origin;
    Say("BeforeNavigate2 " + base::Utf16ToUtf8(url) + " frame=" + base::Utf16ToUtf8(frame) +
        " from=" + from);
  }
  void DocumentComplete(toolkit::CWebBrowser*, const std::u16string& url) override {
    Say("DocumentComplete " + base::Utf16ToUtf8(url));
  }

  // "call NAME TEXT": CallScriptFunction(NAME, result, TEXT).
  void operator()(const std::string& command) {
    // rfind from position 0 can match only at the start, so this is a test for the prefix.
    if (command.rfind("call ", 0) != 0) return;
    std::string rest = command.substr(5);
    // Only the first space divides: "call Show one two" calls Show with "one two". Without a
    // second space the name is all that follows "call " and the text is empty.
    std::string name = rest.substr(0, rest.find(' '));
    std::string text = rest.find(' ') == std::string::npos ? "" : rest.substr(rest.find(' ') + 1);
    // The argument is a writable char pointer, so the text is copied and ended with a zero by
    // hand. An empty text still gives a pointer to that zero.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    toolkit::ScriptValue result;
    bool ok = m_page.CallScriptFunction(name.c_str(), &result, buffer.data());
    Say(std::string("call-result ") + (ok ? "true " : "false ") + Describe(result));
  }

 private:
  std::string m_url;
  toolkit::CWebBrowserEx m_browser;
  toolkit::CWebPage m_page;
  const toolkit::PageBridge m_recorder{{toolkit::kAnyOrigin},
                                       {{u"JsCallClient", Recorder(1)}, {u"Ping", Recorder(2)}}};
};

std::unique_ptr<Bitmap> LoadPicture(const char* path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep C++ from reading this as the declaration of a function. A file that
  // didn't open yields no bytes here, and it is left to DecodePng to refuse them.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  auto image = std::make_unique<Bitmap>();
  if (!framework::DecodePng(bytes.data(), bytes.size(), image.get())) return nullptr;
  return image;
}

// For each URL: the origin the client computes, and the origin of a document that the engine
// gives that URL (an empty document loaded with it as its address), as "url\tours\tengine".
void PrintOrigins(char** urls, int count) {
  // An offscreen window gives the view a parent to be realized in without anything appearing on
  // the screen.
  GtkWidget* window = gtk_offscreen_window_new();
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  for (int i = 0; i < count; ++i) {
    struct Load {
      bool finished = false;
      std::string origin;
    } load;
    // One view serves all the URLs, but each round connects its own handler before the load and
    // disconnects it after, so a result goes to that round's `load`.
    const gulong handler = g_signal_connect(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, Load* l) {
          // The signal comes several times in one load; only at the last stage is the document
          // complete.
          if (event != WEBKIT_LOAD_FINISHED) return;
          // The script's answer arrives later still, so `finished` is set in the inner callback
          // and not here.
          webkit_web_view_evaluate_javascript(
              v, "self.origin", -1, nullptr, nullptr, nullptr,
              +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* l = static_cast<Load*>(data);
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(
                    WEBKIT_WEB_VIEW(source), result, nullptr);
                // When the script fails, `value` is null and the origin stays empty, but the round
                // still counts as finished: the column is then blank and doesn't say "(no load)".
                gchar* text = value ? jsc_value_to_string(value) : nullptr;
                l->origin = text ? text : "";
                g_free(text);
                if (value) g_object_unref(value);
                l->finished = true;
              },
              l);
        }),
        &load);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<html></html>", urls[i]);
    // Ten seconds in microseconds on the monotonic clock, which a change of the system time
    // doesn't move.
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!load.finished && g_get_monotonic_time() < deadline)
      g_main_context_iteration(nullptr, TRUE);
    g_signal_handler_disconnect(view, handler);
    // An opaque origin comes from the engine as the word "null", so that word in the last column
    // is an answer and not an error.
    std::printf("%s\t%s\t%s\n", urls[i], toolkit::SecurityOrigin(urls[i]).c_str(),
                load.finished ? load.origin.c_str() : "(no load)");
  }
  std::fflush(stdout);
  gtk_widget_destroy(window);
}

}  // namespace

int main(int argc, char** argv) {
  // Takes GTK's own options out of argv first, so that the count below covers only the probe's
  // arguments.
  gtk_init(&argc, &argv);
  if (argc < 3) {
    std::fprintf(
        stderr,
        "usage: toolkit-probe buttons LINK | translucent PNG | browser URL | origins URL...\n");
    // Wrong usage and an unknown mode both exit with 2, and a picture that can't be decoded with
    // 1.
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "origins") {
    PrintOrigins(argv + 2, argc - 2);
    return 0;
  }
  if (mode == "buttons") {
    ButtonsDialog dialog(argv[2]);
    // Connected before DoModal, which doesn't return until the dialog ends. The translucent mode
    // has no such watch and takes no commands.
    WatchInput(&dialog);
    dialog.DoModal();
  } else if (mode == "translucent") {
    auto image = LoadPicture(argv[2]);
    if (!image) return 1;
    ProbeBackdrop backdrop(std::move(image));
    backdrop.DoModal();
  } else if (mode == "browser") {
    BrowserDialog dialog(argv[2]);
    WatchInput(&dialog);
    dialog.DoModal();
  } else {
    return 2;
  }
  // Tells a test that the window ended in the normal way and the process wasn't killed. The
  // origins mode returns earlier and doesn't print it.
  Say("ended");
  return 0;
}
