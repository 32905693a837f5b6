// Desktop services on GTK: the screen and its work area, and opening a link with the desktop.
#include <gtk/gtk.h>

#include "base/text.h"
#include "framework/gtk/native_gtk.h"
#include "framework/gtk/process_gtk.h"
#include "framework/shell.h"

namespace framework {
namespace {

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // A desktop may name no primary monitor, so the first one stands in; with no monitor at all the
  // result is null, which Area() accepts.
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

GdkMonitor* MonitorOf(const CWnd* window) {
  // A null window, or one that isn't realized yet, has no GdkWindow to locate and falls back to
  // the primary monitor.
  GdkWindow* surface =
      window && window->native() ? gtk_widget_get_window(window->native()->widget) : nullptr;
  GdkMonitor* monitor =
      surface ? gdk_display_get_monitor_at_window(gdk_display_get_default(), surface) : nullptr;
  return monitor ? monitor : PrimaryMonitor();
}

CRect Area(GdkMonitor* monitor, bool work) {
  // Kept when `monitor` is null.
  GdkRectangle area{0, 0, 1024, 768};
  if (monitor && work) gdk_monitor_get_workarea(monitor, &area);
  if (monitor && !work) gdk_monitor_get_geometry(monitor, &area);
  // GDK gives an origin and a size, CRect holds edges: x 1920 with width 1280 becomes left 1920,
  // right 3200.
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
  // True says that xdg-open was started, not that it could open the target.
  return SpawnUnwatched(argv, G_SPAWN_SEARCH_PATH);
}

}  // namespace framework
