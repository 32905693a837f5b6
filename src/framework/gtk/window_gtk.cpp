// Windows on GTK 3: top-level windows are GtkWindows holding a GtkFixed for their children;
// controls are GtkDrawingAreas that paint through WM_PAINT. GDK events become Win32
// messages, and every input event is first offered to PreTranslateMessage through a global
// event hook.
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "base/text.h"
#include "framework/dialog_template.h"
#include "framework/gtk/key_map.h"
#include "framework/gtk/native_gtk.h"
#include "framework/window.h"

namespace framework {
namespace {

CWnd* g_capture = nullptr;

struct PendingDoubleClick {
  CWnd* window = nullptr;
  guint32 time = 0;
  double x = 0, y = 0;
};
PendingDoubleClick g_lastPress;

UINT KeyFlags(guint state) {
  UINT flags = 0;
  if (state & GDK_BUTTON1_MASK) flags |= MK_LBUTTON;
  if (state & GDK_BUTTON3_MASK) flags |= MK_RBUTTON;
  return flags;
}

bool IsDoubleClick(CWnd* window, const GdkEventButton& event) {
  GtkSettings* settings = gtk_settings_get_default();
  int doubleTime = 400, distance = 5;
  g_object_get(settings, "gtk-double-click-time", &doubleTime, "gtk-double-click-distance",
               &distance, nullptr);
  const bool dbl = g_lastPress.window == window &&
                   event.time - g_lastPress.time <= (guint)doubleTime &&
                   std::abs(event.x - g_lastPress.x) <= distance &&
                   std::abs(event.y - g_lastPress.y) <= distance;
  g_lastPress =
      dbl ? PendingDoubleClick{} : PendingDoubleClick{window, event.time, event.x, event.y};
  return dbl;
}

// The modifiers of the key event being handled, as GetKeyState sees them on Windows: the
// state that came with the message, not the keyboard's state when it is read.
struct KeyState {
  bool valid = false;
  guint modifiers = 0;
};
KeyState g_keyState;

// The Win32 message an input event stands for; false for events that have none.
bool TranslateEvent(CWnd* window, GdkEvent* event, MSG* msg) {
  msg->hwnd = window;
  double rootX = 0, rootY = 0;
  if (gdk_event_get_root_coords(event, &rootX, &rootY))
    msg->pt = {static_cast<int>(rootX), static_cast<int>(rootY)};
  else
    msg->pt = CWnd::GetCursorPos();
  switch (event->type) {
    case GDK_BUTTON_PRESS: {
      const GdkEventButton& b = event->button;
      const bool dbl = b.button == 1 && IsDoubleClick(window, b);
      msg->message = b.button == 1   ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                     : b.button == 3 ? WM_RBUTTONDOWN
                                     : 0;
      msg->wParam = KeyFlags(b.state) | (b.button == 1 ? MK_LBUTTON : MK_RBUTTON);
      msg->lParam = MakeLParam(static_cast<int>(b.x), static_cast<int>(b.y));
      return msg->message != 0;
    }
    case GDK_BUTTON_RELEASE: {
      const GdkEventButton& b = event->button;
      msg->message = b.button == 1 ? WM_LBUTTONUP : b.button == 3 ? WM_RBUTTONUP : 0;
      msg->wParam = KeyFlags(b.state) & ~(b.button == 1 ? MK_LBUTTON : MK_RBUTTON);
      msg->lParam = MakeLParam(static_cast<int>(b.x), static_cast<int>(b.y));
      return msg->message != 0;
    }
    case GDK_MOTION_NOTIFY:
      msg->message = WM_MOUSEMOVE;
      msg->wParam = KeyFlags(event->motion.state);
      msg->lParam =
          MakeLParam(static_cast<int>(event->motion.x), static_cast<int>(event->motion.y));
      return true;
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
      const GdkEventKey& k = event->key;
      const UINT key = VirtualKeyFor(k.keyval, k.hardware_keycode);
      const bool system = IsSystemKey(key, k.state & GDK_MOD1_MASK);
      if (event->type == GDK_KEY_PRESS)
        msg->message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
      else
        msg->message = system ? WM_SYSKEYUP : WM_KEYUP;
      msg->wParam = key;
      msg->lParam = (k.hardware_keycode << 16) | 1;
      if (event->type == GDK_KEY_RELEASE) msg->lParam |= 0xC0000000u;
      return true;
    }
    default:
      return false;
  }
}

CWnd* WindowOfWidget(GtkWidget* widget) {
  for (; widget; widget = gtk_widget_get_parent(widget)) {
    auto* window = static_cast<CWnd*>(g_object_get_data(G_OBJECT(widget), "cwnd"));
    if (window && LiveWindows().count(window)) return window;
  }
  return nullptr;
}

bool IsKeyEvent(const GdkEvent* event) {
  return event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE;
}

// Keys arrive at the top-level window; as on Windows, their target is the control that has
// the focus there.
CWnd* TargetOf(GdkEvent* event) {
  GtkWidget* widget = gtk_get_event_widget(event);
  if (widget && IsKeyEvent(event) && GTK_IS_WINDOW(widget)) {
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget))) widget = focus;
  }
  return widget ? WindowOfWidget(widget) : nullptr;
}

bool IsInputEvent(const GdkEvent* event) {
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
      return true;
    default:
      return false;
  }
}

bool g_inputHeld = false;
std::vector<GdkEvent*> g_heldInput;

void HandleEvent(GdkEvent* event);

gboolean ReplayHeldInput(gpointer) {
  if (g_inputHeld || g_heldInput.empty()) return G_SOURCE_REMOVE;
  GdkEvent* event = g_heldInput.front();
  g_heldInput.erase(g_heldInput.begin());
  HandleEvent(event);
  gdk_event_free(event);
  return g_heldInput.empty() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Offers an input event to PreTranslateMessage of the target window and its ancestors; what
// none of them takes goes on to GTK, and so a key to the focused widget, a web view included.
void HandleEvent(GdkEvent* event) {
  CWnd* target = TargetOf(event);
  MSG msg;
  if (IsKeyEvent(event)) g_keyState = {true, event->key.state};
  if (target) {
    // Translation has a side effect on double-click tracking; the widget handlers redo it.
    PendingDoubleClick saved = g_lastPress;
    bool translated = TranslateEvent(target, event, &msg);
    g_lastPress = saved;
    if (translated) {
      for (CWnd* window = target; window; window = window->GetParent()) {
        if (window->PreTranslateMessage(&msg)) {
          g_keyState = {};
          return;
        }
      }
      if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F1 + 3) {
        // Alt+F4 that no filter took closes the window, as the system's default handling
        // does; a window manager usually takes it before it gets here.
        CWnd* window = target;
        while (!window->native()->topLevel && window->GetParent()) window = window->GetParent();
        window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        g_keyState = {};
        return;
      }
    }
  }
  gtk_main_do_event(event);
  g_keyState = {};
}

// Input that comes while input is held, or while held input still waits, keeps its order.
void EventHook(GdkEvent* event, gpointer) {
  if (IsInputEvent(event) && (g_inputHeld || !g_heldInput.empty())) {
    g_heldInput.push_back(gdk_event_copy(event));
    if (!g_inputHeld && g_heldInput.size() == 1) g_idle_add(ReplayHeldInput, nullptr);
    return;
  }
  HandleEvent(event);
}

gboolean OnControlDraw(GtkWidget* widget, cairo_t* cr, CWnd* window) {
  const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  {
    CDC::Surface native{surface};
    CDC dc(&native);
    if (!window->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc)))
      dc.FillSolidRect({0, 0, w, h}, GetSysColor(COLOR_BTNFACE));
    window->SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(&dc));
  }
  cairo_surface_mark_dirty(surface);
  // Outside its shape a control paints nothing, so what lies behind it shows.
  if (window->native()->hasShape) {
    for (const CRect& r : window->native()->shape.rects)
      cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
    cairo_clip(cr);
  }
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(surface);
  return TRUE;
}

// A top-level window's own surface answers WM_NCHITTEST: the pointer's shape follows the hit
// code, and a press on a sizing border starts sizing instead of a client click.
bool NonClientEvent(CWnd* window, GdkEvent* event) {
  double x = 0, y = 0;
  if (!gdk_event_get_root_coords(event, &x, &y)) return false;
  const LPARAM point = MakeLParam(static_cast<int>(x), static_cast<int>(y));
  if (event->type == GDK_MOTION_NOTIFY && !(event->motion.state & GDK_BUTTON1_MASK)) {
    const int hit = static_cast<int>(window->SendMessage(WM_NCHITTEST, 0, point));
    window->SendMessage(WM_SETCURSOR, 0, MakeLParam(hit, WM_MOUSEMOVE));
    return false;
  }
  if (event->type != GDK_BUTTON_PRESS || event->button.button != 1) return false;
  const int hit = static_cast<int>(window->SendMessage(WM_NCHITTEST, 0, point));
  if (hit == HTCLIENT) return false;
  window->SendMessage(WM_NCLBUTTONDOWN, hit, point);
  return true;
}

bool OutsideShape(CWnd* window, GdkEvent* event) {
  double x = 0, y = 0;
  if (!window->native()->hasShape || !gdk_event_get_coords(event, &x, &y)) return false;
  const CPoint point{static_cast<int>(x), static_cast<int>(y)};
  const auto& rects = window->native()->shape.rects;
  return std::none_of(rects.begin(), rects.end(),
                      [&](const CRect& r) { return r.PtInRect(point); });
}

gboolean OnInputEvent(GtkWidget* widget, GdkEvent* event, CWnd* window) {
  if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS) return TRUE;
  // A top-level window passes keys on to its focused control; it hears them itself only when
  // no control has the focus.
  if (IsKeyEvent(event) && GTK_IS_WINDOW(widget)) {
    if (gtk_window_get_focus(GTK_WINDOW(widget))) return FALSE;
    MSG msg;
    if (TranslateEvent(window, event, &msg))
      window->SendMessage(msg.message, msg.wParam, msg.lParam);
    return FALSE;
  }
  // Presses outside a control's shape don't reach it.
  if (event->type == GDK_BUTTON_PRESS && OutsideShape(window, event)) return TRUE;
  if (window->native()->topLevel && NonClientEvent(window, event)) return TRUE;
  MSG msg;
  if (event->type == GDK_BUTTON_PRESS && window->native()->canFocus) window->SetFocus();
  if (TranslateEvent(window, event, &msg)) window->SendMessage(msg.message, msg.wParam, msg.lParam);
  return TRUE;
}

gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, CWnd* window) {
  if (window->TrackMouseLeave(false) && event->mode == GDK_CROSSING_NORMAL)
    window->SendMessage(WM_MOUSELEAVE);
  else if (event->mode != GDK_CROSSING_NORMAL)
    window->TrackMouseLeave(true);  // grabs don't count as leaving
  return FALSE;
}

gboolean OnFocusChange(GtkWidget* widget, GdkEventFocus* event, CWnd* window) {
  // A window losing the keyboard (no window manager gives it back) keeps its focus control.
  if (!event->in && gtk_widget_is_focus(widget)) return FALSE;
  window->SendMessage(event->in ? WM_SETFOCUS : WM_KILLFOCUS);
  window->Invalidate();
  return FALSE;
}

void AttachControlSignals(GtkWidget* widget, CWnd* window) {
  g_signal_connect(widget, "draw", G_CALLBACK(OnControlDraw), window);
  AttachInputSignals(widget, window);
}

}  // namespace

std::set<CWnd*>& LiveWindows() {
  static std::set<CWnd*> windows;
  return windows;
}

void HoldInput(bool hold) {
  g_inputHeld = hold;
  if (!hold && !g_heldInput.empty()) g_idle_add(ReplayHeldInput, nullptr);
}

void InstallEventHook() {
  static bool installed = false;
  if (!installed) gdk_event_handler_set(EventHook, nullptr, nullptr);
  installed = true;
}

void AttachInputSignals(GtkWidget* widget, CWnd* window) {
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK |
                                    GDK_ENTER_NOTIFY_MASK | GDK_KEY_PRESS_MASK |
                                    GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
  for (const char* name : {"button-press-event", "button-release-event", "motion-notify-event",
                           "key-press-event", "key-release-event"})
    g_signal_connect(widget, name, G_CALLBACK(OnInputEvent), window);
  g_signal_connect(widget, "leave-notify-event", G_CALLBACK(OnLeave), window);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusChange), window);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFocusChange), window);
}

namespace {

// Handles are numbers that are never used again, so a handle of a window that is gone finds
// nothing, even when a new window sits at the same address. Read on the interface thread only.
std::map<uintptr_t, CWnd*>& WindowsByHandle() {
  static std::map<uintptr_t, CWnd*> windows;
  return windows;
}

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

gboolean DeliverPosted(gpointer data) {
  std::unique_ptr<PostedMessage> posted(static_cast<PostedMessage*>(data));
  auto found = WindowsByHandle().find(reinterpret_cast<uintptr_t>(posted->window));
  if (found != WindowsByHandle().end() && found->second->IsWindow())
    found->second->SendMessage(posted->message, posted->wParam, posted->lParam);
  return G_SOURCE_REMOVE;
}

}  // namespace

bool PostMessageTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return false;
  // The default main context, safe from any thread. At the priority of input, so that a busy
  // page or its repainting can't hold posted messages back (they come before painting on
  // Windows too).
  g_idle_add_full(G_PRIORITY_DEFAULT, DeliverPosted,
                  new PostedMessage{window, message, wParam, lParam}, nullptr);
  return true;
}

// ---- NativeWindow ----------------------------------------------------------------------

NativeWindow::NativeWindow(CWnd* owner, GtkWidget* widget, GtkWidget* fixed, bool topLevel)
    : owner(owner), widget(widget), fixed(fixed), topLevel(topLevel) {
  static uintptr_t lastHandle = 0;
  handle = ++lastHandle;
  WindowsByHandle()[handle] = owner;
}

NativeWindow::~NativeWindow() {
  WindowsByHandle().erase(handle);
  for (auto& timer : timers) g_source_remove(timer.second);
}

GtkWidget* NativeWindow::Container() const {
  return fixed ? fixed : widget;
}

void NativeWindow::ApplyShape() {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr || !hasShape) return;
  cairo_region_t* region = cairo_region_create();
  for (const CRect& r : shape.rects) {
    cairo_rectangle_int_t rect = {r.left, r.top, r.Width(), r.Height()};
    cairo_region_union_rectangle(region, &rect);
  }
  // Controls clip their painting to the shape; with a compositor the alpha channel gives a
  // top-level window its look. Otherwise the window system cuts the window.
  if (topLevel && !gdk_screen_is_composited(gtk_widget_get_screen(widget)))
    gdk_window_shape_combine_region(window, region, 0, 0);
  gdk_window_input_shape_combine_region(window, region, 0, 0);
  cairo_region_destroy(region);
}

void NativeWindow::SetShape(const Region& region) {
  shape = region;
  hasShape = true;
  ApplyShape();
}

// Without a colour-keyed background to see, the overlay is as large as its children.
void NativeWindow::UpdateKeyedShape() {
  if (!colorKeyed) return;
  Region region = paintedShape;
  for (CWnd* child : owner->GetChildren()) {
    if (!child->IsWindowVisible()) continue;
    CRect r = child->GetWindowRect();
    CRect mine = owner->GetWindowRect();
    r.OffsetRect(-mine.left, -mine.top);
    if (child->native()->hasShape) {
      for (CRect piece : child->native()->shape.rects) {
        piece.OffsetRect(r.left, r.top);
        region.rects.push_back(piece);
      }
    } else {
      region.rects.push_back(r);
    }
  }
  SetShape(region);
}

void NativeWindow::RegisterWidget(GtkWidget* w, CWnd* window) {
  g_object_set_data(G_OBJECT(w), "cwnd", window);
}

bool NativeWindow::Host(CWnd* window, CWnd* parent, GtkWidget* widget, const CRect& rect,
                        UINT style, int controlId) {
  if (parent == nullptr || parent->native() == nullptr || window->m_native) return false;
  InstallEventHook();
  window->AttachToParent(parent);
  window->m_controlId = controlId;
  window->m_style = style;
  window->m_native = new NativeWindow{window, widget};
  RegisterWidget(widget, window);
  gtk_widget_set_size_request(widget, rect.Width(), rect.Height());
  gtk_layout_put(GTK_LAYOUT(parent->native()->Container()), widget, rect.left, rect.top);
  if (style & WS_VISIBLE) gtk_widget_show(widget);
  parent->native()->UpdateKeyedShape();
  return true;
}

// ---- CWnd ------------------------------------------------------------------------------

CWnd::CWnd() {
  LiveWindows().insert(this);
}

CWnd::~CWnd() {
  DestroyWindow();
  LiveWindows().erase(this);
  if (g_capture == this) g_capture = nullptr;
}

bool CWnd::CreateChild(CWnd* parent, const CRect& rect, UINT style, int controlId,
                       const std::u16string& text) {
  if (parent == nullptr || parent->native() == nullptr || m_native) return false;
  InstallEventHook();
  AttachToParent(parent);
  m_controlId = controlId;
  m_style = style;
  m_text = text;
  GtkWidget* area = gtk_drawing_area_new();
  m_native = new NativeWindow{this, area};
  m_native->canFocus = true;
  gtk_widget_set_can_focus(area, TRUE);
  NativeWindow::RegisterWidget(area, this);
  AttachControlSignals(area, this);
  gtk_widget_set_size_request(area, rect.Width(), rect.Height());
  gtk_layout_put(GTK_LAYOUT(parent->native()->Container()), area, rect.left, rect.top);
  g_signal_connect_swapped(area, "realize", G_CALLBACK(+[](NativeWindow* n) { n->ApplyShape(); }),
                           m_native);
  if (style & WS_VISIBLE) gtk_widget_show(area);
  parent->native()->UpdateKeyedShape();
  return true;
}

void CWnd::DestroyWindow() {
  NativeWindow* native = DetachFromTree();
  if (native == nullptr) return;
  if (g_capture == this) g_capture = nullptr;
  gtk_widget_destroy(native->widget);
  delete native;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wParam, 0) ? 0 : 1;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MOVE) BeginMoveDrag();
      if ((wParam & 0xFFF0) == SC_SIZE) BeginResizeDrag(static_cast<int>(wParam & 0xF));
      if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(SW_MINIMIZE);
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(WM_CLOSE);
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    default:
      return 0;
  }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowProc(message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageTo(GetSafeHwnd(), message, wParam, lParam);
}

HWND CWnd::GetSafeHwnd() const {
  return m_native ? reinterpret_cast<HWND>(m_native->handle) : nullptr;
}

CRect CWnd::GetClientRect() const {
  if (!m_native) return {};
  if (m_native->topLevel && !m_native->frame.IsRectEmpty())
    return {0, 0, m_native->frame.Width(), m_native->frame.Height()};
  GtkWidget* w = m_native->Container();
  return {0, 0, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w)};
}

CRect CWnd::GetWindowRect() const {
  if (!m_native) return {};
  if (m_native->topLevel) {
    if (!m_native->frame.IsRectEmpty()) return m_native->frame;
    int x = 0, y = 0, w = 0, h = 0;
    gtk_window_get_position(GTK_WINDOW(m_native->widget), &x, &y);
    gtk_window_get_size(GTK_WINDOW(m_native->widget), &w, &h);
    return {x, y, x + w, y + h};
  }
  CPoint origin = ClientToScreen({0, 0});
  GtkAllocation a;
  gtk_widget_get_allocation(m_native->widget, &a);
  int w = std::max(a.width, 1), h = std::max(a.height, 1);
  gint rw = -1, rh = -1;
  gtk_widget_get_size_request(m_native->widget, &rw, &rh);
  if (!gtk_widget_get_realized(m_native->widget) && rw > 0) w = rw, h = rh;
  return {origin.x, origin.y, origin.x + w, origin.y + h};
}

CPoint CWnd::ClientToScreen(CPoint point) const {
  if (!m_native) return point;
  if (m_native->topLevel) {
    int x = 0, y = 0;
    GdkWindow* window = gtk_widget_get_window(m_native->widget);
    if (window)
      gdk_window_get_origin(window, &x, &y);
    else
      gtk_window_get_position(GTK_WINDOW(m_native->widget), &x, &y);
    return {point.x + x, point.y + y};
  }
  int x = 0, y = 0;
  gtk_container_child_get(GTK_CONTAINER(m_parent->native()->Container()), m_native->widget, "x", &x,
                          "y", &y, nullptr);
  return m_parent->ClientToScreen({point.x + x, point.y + y});
}

void CWnd::SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
  if (!m_native) return;
  if (m_native->topLevel) {
    GtkWindow* window = GTK_WINDOW(m_native->widget);
    CRect& frame = m_native->frame;
    if (frame.IsRectEmpty()) frame = GetWindowRect();
    if (!(flags & SWP_NOMOVE)) frame.OffsetRect(x - frame.left, y - frame.top);
    if (!(flags & SWP_NOSIZE)) frame = {frame.left, frame.top, frame.left + cx, frame.top + cy};
    if (!(flags & SWP_NOSIZE)) {
      gtk_widget_set_size_request(m_native->Container(), cx, cy);
      gtk_window_resize(window, cx, cy);
    }
    if (!(flags & SWP_NOMOVE)) gtk_window_move(window, x, y);
    return;
  }
  if (!(flags & SWP_NOSIZE)) gtk_widget_set_size_request(m_native->widget, cx, cy);
  if (!(flags & SWP_NOMOVE))
    gtk_layout_move(GTK_LAYOUT(m_parent->native()->Container()), m_native->widget, x, y);
  m_parent->native()->UpdateKeyedShape();
}

void CWnd::ModifyStyle(UINT remove, UINT add) {
  m_style = (m_style & ~remove) | add;
  if (m_native && m_native->topLevel)
    gtk_window_set_decorated(GTK_WINDOW(m_native->widget), (m_style & WS_CAPTION) == WS_CAPTION);
}

void CWnd::ModifyStyleEx(UINT remove, UINT add) {
  m_exStyle = (m_exStyle & ~remove) | add;
}

void CWnd::ShowWindow(int command) {
  if (!m_native) return;
  if (command == SW_MINIMIZE) {
    if (m_native->topLevel) gtk_window_iconify(GTK_WINDOW(m_native->widget));
    return;
  }
  if (command == SW_HIDE) {
    gtk_widget_hide(m_native->widget);
    m_style &= ~WS_VISIBLE;
  } else {
    // Shown again, a top-level window is active again, as on Windows: with or without a
    // window manager, the keyboard comes back to it.
    GtkWindow* top = m_native->topLevel ? GTK_WINDOW(m_native->widget) : nullptr;
    if (top && !gtk_widget_get_visible(m_native->widget) &&
        gtk_widget_get_realized(m_native->widget))
      gtk_window_present(top);
    else
      gtk_widget_show(m_native->widget);
    m_style |= WS_VISIBLE;
    // Owned windows (an overlay) stay above their owner, with or without a window manager.
    for (CWnd* window : LiveWindows()) {
      if (window->GetParent() != this || !window->native() || !window->native()->topLevel) continue;
      if (GdkWindow* owned = gtk_widget_get_window(window->native()->widget))
        gdk_window_raise(owned);
    }
  }
  if (m_parent && m_parent->native()) m_parent->native()->UpdateKeyedShape();
}

bool CWnd::IsWindowVisible() const {
  return m_native && gtk_widget_get_visible(m_native->widget);
}

void CWnd::EnableWindow(bool enable) {
  ModifyStyle(enable ? WS_DISABLED : 0, enable ? 0 : WS_DISABLED);
  if (m_native) gtk_widget_set_sensitive(m_native->widget, enable);
  Invalidate();
}

void CWnd::SetFocus() {
  if (m_native) gtk_widget_grab_focus(m_native->widget);
}

bool CWnd::HasFocus() const {
  return m_native && gtk_widget_has_focus(m_native->widget);
}

void CWnd::Invalidate() {
  if (m_native == nullptr) return;
  // GTK draws a window's controls right after the window's own painting, so a control asked
  // to repaint meanwhile is drawn in that pass; queueing a draw would start the pass again.
  if (m_parent && m_parent->m_native && m_parent->m_native->painting) return;
  gtk_widget_queue_draw(m_native->widget);
}

void CWnd::SetWindowText(const std::u16string& text) {
  m_text = text;
  if (m_native && m_native->topLevel)
    gtk_window_set_title(GTK_WINDOW(m_native->widget), base::Utf16ToUtf8(text).c_str());
  Invalidate();
}

void CWnd::SetWindowRgn(const Region& region) {
  if (!m_native) return;
  m_native->SetShape(region);
  if (m_parent && m_parent->native()) m_parent->native()->UpdateKeyedShape();
}

void CWnd::SetTooltipText(const std::u16string& text) {
  if (m_native)
    gtk_widget_set_tooltip_text(m_native->widget,
                                text.empty() ? nullptr : base::Utf16ToUtf8(text).c_str());
}

void CWnd::SetCapture() {
  g_capture = this;
}
CWnd* CWnd::GetCapture() {
  return g_capture;
}
void CWnd::ReleaseCapture() {
  g_capture = nullptr;
}

bool CWnd::TrackMouseLeave(bool enable) {
  bool was = m_trackingLeave;
  m_trackingLeave = enable;
  return enable ? m_native != nullptr : was;
}

CPoint CWnd::GetCursorPos() {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return {x, y};
}

// The deepest visible window under the point.
CWnd* CWnd::WindowFromPoint(CPoint screen) {
  CWnd* best = nullptr;
  int bestDepth = -1;
  for (CWnd* window : LiveWindows()) {
    const CRect rect = window->GetWindowRect();
    if (!window->IsWindowVisible() || !rect.PtInRect(screen)) continue;
    if (window->native()->hasShape) {
      const CPoint local{screen.x - rect.left, screen.y - rect.top};
      const auto& parts = window->native()->shape.rects;
      if (std::none_of(parts.begin(), parts.end(),
                       [&](const CRect& r) { return r.PtInRect(local); }))
        continue;
    }
    int depth = 0;
    for (CWnd* p = window->GetParent(); p; p = p->GetParent()) ++depth;
    if (depth > bestDepth) best = window, bestDepth = depth;
  }
  return best;
}

void CWnd::SetTimer(UINT_PTR id, UINT milliseconds) {
  if (!m_native) return;
  KillTimer(id);
  struct Tick {
    CWnd* window;
    UINT_PTR id;
  };
  m_native->timers[id] = g_timeout_add_full(
      G_PRIORITY_DEFAULT, milliseconds,
      +[](gpointer data) -> gboolean {
        auto* tick = static_cast<Tick*>(data);
        if (LiveWindows().count(tick->window)) tick->window->SendMessage(WM_TIMER, tick->id);
        return G_SOURCE_CONTINUE;
      },
      new Tick{this, id}, +[](gpointer data) { delete static_cast<Tick*>(data); });
}

void CWnd::KillTimer(UINT_PTR id) {
  if (!m_native) return;
  auto found = m_native->timers.find(id);
  if (found == m_native->timers.end()) return;
  g_source_remove(found->second);
  m_native->timers.erase(found);
}

void CWnd::BeginMoveDrag() {
  if (!m_native || !m_native->topLevel) return;
  GdkEvent* event = gtk_get_current_event();
  int x = 0, y = 0;
  guint32 time = GDK_CURRENT_TIME;
  if (event) {
    double rx = 0, ry = 0;
    gdk_event_get_root_coords(event, &rx, &ry);
    x = static_cast<int>(rx), y = static_cast<int>(ry);
    time = gdk_event_get_time(event);
    gdk_event_free(event);
  } else {
    CPoint p = GetCursorPos();
    x = p.x, y = p.y;
  }
  gtk_window_begin_move_drag(GTK_WINDOW(m_native->widget), 1, x, y, time);
}

void CWnd::BeginResizeDrag(int edge) {
  static const GdkWindowEdge kEdges[] = {GDK_WINDOW_EDGE_WEST,       GDK_WINDOW_EDGE_EAST,
                                         GDK_WINDOW_EDGE_NORTH,      GDK_WINDOW_EDGE_NORTH_WEST,
                                         GDK_WINDOW_EDGE_NORTH_EAST, GDK_WINDOW_EDGE_SOUTH,
                                         GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_SOUTH_EAST};
  if (!m_native || !m_native->topLevel || edge < 1 || edge > 8) return;
  const CPoint p = GetCursorPos();
  gtk_window_begin_resize_drag(GTK_WINDOW(m_native->widget), kEdges[edge - 1], 1, p.x, p.y,
                               gtk_get_current_event_time());
}

bool CWnd::IsIconic() const {
  GdkWindow* window = m_native ? gtk_widget_get_window(m_native->widget) : nullptr;
  return window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED);
}

void CWnd::FlashWindow(bool on) {
  if (m_native && m_native->topLevel) gtk_window_set_urgency_hint(GTK_WINDOW(m_native->widget), on);
}

void CWnd::SetCursorForHit(int hit) {
  GdkWindow* window = m_native ? gtk_widget_get_window(m_native->widget) : nullptr;
  if (window == nullptr) return;
  const char* name = "default";
  switch (hit) {
    case HTTOP:
    case HTBOTTOM:
      name = "ns-resize";
      break;
    case HTLEFT:
    case HTRIGHT:
      name = "ew-resize";
      break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      name = "nwse-resize";
      break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      name = "nesw-resize";
      break;
    default:
      break;
  }
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), name);
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

bool IsKeyDown(UINT virtualKey) {
  const guint state =
      g_keyState.valid
          ? g_keyState.modifiers
          : gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(gdk_display_get_default()));
  if (virtualKey == VK_SHIFT) return state & GDK_SHIFT_MASK;
  if (virtualKey == VK_CONTROL) return state & GDK_CONTROL_MASK;
  return false;
}

uint32_t GetTickCount() {
  return static_cast<uint32_t>(g_get_monotonic_time() / 1000);
}

namespace {

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

}  // namespace

CSize GetScreenSize() {
  GdkRectangle area{0, 0, 1024, 768};
  if (GdkMonitor* monitor = PrimaryMonitor()) gdk_monitor_get_geometry(monitor, &area);
  return {area.width, area.height};
}

CRect GetWorkArea() {
  GdkRectangle area{0, 0, 1024, 768};
  if (GdkMonitor* monitor = PrimaryMonitor()) gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

bool ShellOpen(const std::u16string& target) {
  std::string text = base::Utf16ToUtf8(target);
  if (text.empty()) return false;
  // No shell: the target is one argument, whatever it holds.
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(text.c_str()), nullptr};
  return g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                       nullptr);
}

}  // namespace framework
