// Input on GTK: GDK events become Win32 messages. Every input event first passes a global
// event hook, which offers it to PreTranslateMessage and can hold it back while a dialog
// starts; the widgets' own signals then translate what reaches them. The hot key is an X11
// key grab on the root window.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/gtk/key_map.h"
#include "framework/gtk/native_gtk.h"
#include "framework/input.h"
#include "framework/window.h"

namespace framework {
namespace {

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

struct PendingMove {
  CWnd* window = nullptr;
  CPoint at;
};
PendingMove g_pendingMove;

// Starts an armed move once the pointer has gone far enough with the button held; a release,
// or a pointer event without the button, disarms it.
bool StartPendingMove(GdkEvent* event) {
  CWnd* window = g_pendingMove.window;
  if (window == nullptr) return false;
  const bool dragging = event->type == GDK_MOTION_NOTIFY &&
                        (event->motion.state & GDK_BUTTON1_MASK) && LiveWindows().count(window) &&
                        window->native();
  if (!dragging) {
    // Events with no pointer in them (a key, a redraw) leave the move armed.
    if (event->type == GDK_MOTION_NOTIFY || event->type == GDK_BUTTON_PRESS ||
        event->type == GDK_BUTTON_RELEASE)
      g_pendingMove = {};
    return false;
  }
  int threshold = 8;
  g_object_get(gtk_settings_get_default(), "gtk-dnd-drag-threshold", &threshold, nullptr);
  const CPoint at{static_cast<int>(event->motion.x_root), static_cast<int>(event->motion.y_root)};
  if (std::abs(at.x - g_pendingMove.at.x) < threshold &&
      std::abs(at.y - g_pendingMove.at.y) < threshold)
    return false;
  // From the press, so that the window keeps up with the pointer.
  const CPoint pressed = g_pendingMove.at;
  g_pendingMove = {};
  gtk_window_begin_move_drag(GTK_WINDOW(window->native()->widget), 1, pressed.x, pressed.y,
                             gdk_event_get_time(event));
  return true;
}

// Sizing by an edge is the client's own loop, as the system's is on Windows: every step is
// offered to WM_SIZING, so a left edge dragged past the minimum pushes the right edge, under
// any window manager or none.
struct Sizing {
  CWnd* window = nullptr;
  int edge = 0;
  CRect start;
  CPoint pressed;
};
Sizing g_sizing;

CRect DraggedRect(const Sizing& sizing, CPoint at) {
  const int dx = at.x - sizing.pressed.x, dy = at.y - sizing.pressed.y;
  CRect rect = sizing.start;
  const int edge = sizing.edge;
  if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) rect.left += dx;
  if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) rect.right += dx;
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) rect.top += dy;
  if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) rect.bottom += dy;
  return rect;
}

void SizeTo(CWnd* window, CRect rect, int edge) {
  window->SendMessage(WM_SIZING, edge, reinterpret_cast<LPARAM>(&rect));
  window->SetWindowPos(rect.left, rect.top, rect.Width(), rect.Height(), 0);
}

void EndSizing() {
  g_sizing = {};
  gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
}

// Takes every pointer event while sizing; a release ends it, Escape puts the window back.
bool ContinueSizing(GdkEvent* event) {
  CWnd* window = g_sizing.window;
  if (window == nullptr) return false;
  if (!LiveWindows().count(window) || !window->native()) {
    EndSizing();
    return false;
  }
  double x = 0, y = 0;
  switch (event->type) {
    case GDK_MOTION_NOTIFY:
      gdk_event_get_root_coords(event, &x, &y);
      SizeTo(window, DraggedRect(g_sizing, {static_cast<int>(x), static_cast<int>(y)}),
             g_sizing.edge);
      return true;
    case GDK_BUTTON_RELEASE:
      if (event->button.button == 1) EndSizing();
      return true;
    case GDK_KEY_PRESS:
      if (event->key.keyval != GDK_KEY_Escape) return true;
      SizeTo(window, g_sizing.start, g_sizing.edge);
      EndSizing();
      return true;
    case GDK_GRAB_BROKEN:
      EndSizing();
      return false;
    case GDK_BUTTON_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_SCROLL:
      return true;
    default:
      return false;
  }
}

// Set while a dialog's pre-translation hands the key being filtered on to its target.
bool g_dialogKey = false;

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

// False when a filter swallowed the message. A dialog that hands a key on to its target ends
// the walk too, and the key goes on.
bool PreTranslate(MSG* msg) {
  g_dialogKey = false;
  return !PreTranslateThroughParents(msg) || std::exchange(g_dialogKey, false);
}

// Alt+F4 that no filter took closes the window, as the system's default handling does; a
// window manager usually takes it before it gets here.
bool CloseOnAltF4(CWnd* target, const MSG& msg) {
  if (msg.message != WM_SYSKEYDOWN || msg.wParam != VK_F1 + 3) return false;
  CWnd* window = target;
  while (!window->native()->topLevel && window->GetParent()) window = window->GetParent();
  window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}

// While a modal window is open (a message box) the windows it blocks hear nothing of the
// input, as Windows disables them: GTK drops the event, and no filter may act on it first.
bool BlockedByModal(GdkEvent* event) {
  GtkWidget* modal = gtk_grab_get_current();
  GtkWidget* widget = gtk_get_event_widget(event);
  return modal && widget && widget != modal && !gtk_widget_is_ancestor(widget, modal);
}

// What the filters leave of an input event goes on to GTK, and so a key to the focused
// widget, a web view included.
void HandleEvent(GdkEvent* event) {
  // A sizing drag holds the pointer: it ends on the release even if a question opened meanwhile.
  if (ContinueSizing(event)) return;
  if (IsInputEvent(event) && BlockedByModal(event)) return gtk_main_do_event(event);
  if (StartPendingMove(event)) return;
  CWnd* target = TargetOf(event);
  MSG msg;
  if (IsKeyEvent(event)) g_keyState = {true, event->key.state};
  bool deliver = true;
  if (target) {
    // Translation has a side effect on double-click tracking; the widget handlers redo it.
    PendingDoubleClick saved = g_lastPress;
    bool translated = TranslateEvent(target, event, &msg);
    g_lastPress = saved;
    if (translated) deliver = PreTranslate(&msg) && !CloseOnAltF4(target, msg);
  }
  if (deliver) gtk_main_do_event(event);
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

}  // namespace

void ArmMoveDrag(CWnd* window, CPoint at) {
  g_pendingMove = {window, at};
}

void BeginSizing(CWnd* window, int edge, CPoint at, GdkCursor* cursor) {
  GdkWindow* surface = gtk_widget_get_window(window->native()->widget);
  if (surface == nullptr) return;
  GdkEvent* current = gtk_get_current_event();
  const GdkGrabStatus status =
      gdk_seat_grab(gdk_display_get_default_seat(gdk_display_get_default()), surface,
                    static_cast<GdkSeatCapabilities>(GDK_SEAT_CAPABILITY_ALL_POINTING |
                                                     GDK_SEAT_CAPABILITY_KEYBOARD),
                    FALSE, cursor, current, nullptr, nullptr);
  if (current) gdk_event_free(current);
  if (status == GDK_GRAB_SUCCESS) g_sizing = {window, edge, window->GetWindowRect(), at};
}

void DispatchDialogKey(const MSG&) {
  g_dialogKey = true;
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

bool IsKeyDown(UINT virtualKey) {
  if (virtualKey == VK_LBUTTON) {
    GdkDisplay* display = gdk_display_get_default();
    GdkModifierType mask = static_cast<GdkModifierType>(0);
    gdk_window_get_device_position(gdk_get_default_root_window(),
                                   gdk_seat_get_pointer(gdk_display_get_default_seat(display)),
                                   nullptr, nullptr, &mask);
    return mask & GDK_BUTTON1_MASK;
  }
  const guint state =
      g_keyState.valid
          ? g_keyState.modifiers
          : gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(gdk_display_get_default()));
  if (virtualKey == VK_SHIFT) return state & GDK_SHIFT_MASK;
  if (virtualKey == VK_CONTROL) return state & GDK_CONTROL_MASK;
  return false;
}

// ---- The hot key: an X11 key grab on the root window ----------------------------------

namespace {

// The keys that give a virtual key, each with the lock states it counts in. Num Lock and Caps
// Lock don't matter, except on the keypad: its 7 is Home only with Num Lock off, as on Windows.
struct KeyGrab {
  KeySym sym;
  std::vector<unsigned> locks;
};

std::vector<KeyGrab> GrabsOf(UINT virtualKey) {
  const std::vector<unsigned> anyLocks = {0u, unsigned(Mod2Mask), unsigned(LockMask),
                                          unsigned(Mod2Mask | LockMask)};
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return {{virtualKey, anyLocks}};
  if (virtualKey >= VK_F1 && virtualKey <= VK_F1 + 11)
    return {{XK_F1 + (virtualKey - VK_F1), anyLocks}};
  if (virtualKey == VK_HOME) return {{XK_Home, anyLocks}, {XK_KP_Home, {0u, unsigned(LockMask)}}};
  return {};
}

struct HotKey {
  CWnd* window;
  int id;
  KeyCode code;
};

std::vector<HotKey>& HotKeys() {
  static std::vector<HotKey> keys;
  return keys;
}

GdkFilterReturn RootFilter(GdkXEvent* xevent, GdkEvent*, gpointer) {
  auto* event = static_cast<XEvent*>(xevent);
  if (event->type != KeyPress) return GDK_FILTER_CONTINUE;
  for (const HotKey& key : HotKeys()) {
    if (event->xkey.keycode != key.code || !LiveWindows().count(key.window)) continue;
    key.window->PostMessage(WM_HOTKEY, key.id, 0);
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

bool RegisterHotKey(CWnd* window, int id, UINT modifiers, UINT virtualKey) {
  GdkDisplay* display = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(display) || modifiers != 0) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  Window root = DefaultRootWindow(x);
  bool grabbed = false;
  gdk_x11_display_error_trap_push(display);
  for (const KeyGrab& grab : GrabsOf(virtualKey)) {
    const KeyCode code = XKeysymToKeycode(x, grab.sym);
    if (code == 0) continue;
    for (unsigned locks : grab.locks)
      XGrabKey(x, code, locks, root, True, GrabModeAsync, GrabModeAsync);
    HotKeys().push_back({window, id, code});
    grabbed = true;
  }
  const bool ok = gdk_x11_display_error_trap_pop(display) == 0 && grabbed;
  static bool filtering = false;
  if (!filtering) gdk_window_add_filter(gdk_get_default_root_window(), RootFilter, nullptr);
  filtering = true;
  return ok;
}

uint32_t GetTickCount() {
  return static_cast<uint32_t>(g_get_monotonic_time() / 1000);
}

}  // namespace framework
