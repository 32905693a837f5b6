// Desktop services on GTK: popup menus, the system-wide hot key (an X11 key grab on the root
// window), ticks, the screen and its work area, and opening a link with the desktop.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <vector>

#include "base/text.h"
#include "framework/gtk/native_gtk.h"
#include "framework/window.h"

namespace framework {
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

void CMenu::TrackPopupMenu(CPoint screen, CWnd* owner) {
  GtkWidget* menu = gtk_menu_new();
  UINT chosen = 0;
  for (const Item& item : m_items) {
    GtkWidget* entry = gtk_menu_item_new_with_label(base::Utf16ToUtf8(item.text).c_str());
    g_object_set_data(G_OBJECT(entry), "command", GUINT_TO_POINTER(item.id));
    g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkWidget* w, UINT* out) {
                       *out = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(w), "command"));
                     }),
                     &chosen);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  gtk_widget_show_all(menu);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(menu, "deactivate", G_CALLBACK(g_main_loop_quit), loop);
  GdkRectangle at{screen.x, screen.y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(menu), gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
  g_main_loop_run(loop);
  // The chosen item's activation follows the menu's deactivation.
  while (gtk_events_pending()) gtk_main_iteration();
  g_main_loop_unref(loop);
  gtk_widget_destroy(menu);
  if (chosen && owner) owner->SendMessage(WM_COMMAND, chosen, 0);
}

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

namespace {

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

GdkMonitor* MonitorOf(const CWnd* window) {
  GdkWindow* surface =
      window && window->native() ? gtk_widget_get_window(window->native()->widget) : nullptr;
  GdkMonitor* monitor =
      surface ? gdk_display_get_monitor_at_window(gdk_display_get_default(), surface) : nullptr;
  return monitor ? monitor : PrimaryMonitor();
}

CRect Area(GdkMonitor* monitor, bool work) {
  GdkRectangle area{0, 0, 1024, 768};
  if (monitor && work) gdk_monitor_get_workarea(monitor, &area);
  if (monitor && !work) gdk_monitor_get_geometry(monitor, &area);
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

}  // namespace

CSize GetScreenSize() {
  const CRect area = Area(PrimaryMonitor(), false);
  return {area.Width(), area.Height()};
}

CRect GetWorkArea() {
  return Area(PrimaryMonitor(), true);
}

CRect GetMonitorRect(const CWnd* window) {
  return Area(MonitorOf(window), false);
}

CRect GetWorkArea(const CWnd* window) {
  return Area(MonitorOf(window), true);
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
