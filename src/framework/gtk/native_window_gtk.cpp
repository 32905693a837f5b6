// What the GTK backend keeps for each window (its widgets, shape and handle), and messages
// posted to a window by its handle from any thread.
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>

#include "framework/gtk/native_gtk.h"
#include "framework/window.h"

namespace framework {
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
  if (painted) cairo_surface_destroy(painted);
  if (layered) cairo_surface_destroy(layered);
  if (paintedUnder) cairo_region_destroy(paintedUnder);
}

GtkWidget* NativeWindow::Container() const {
  return fixed ? fixed : widget;
}

void NativeWindow::ApplyMinimumSize() {
  if (!topLevel || owner == nullptr) return;
  CRect smallest{0, 0, 1, 1};
  owner->SendMessage(WM_SIZING, 0, reinterpret_cast<LPARAM>(&smallest));
  GdkGeometry hints{};
  hints.min_width = std::max(smallest.Width(), 1);
  hints.min_height = std::max(smallest.Height(), 1);
  gtk_window_set_geometry_hints(GTK_WINDOW(widget), nullptr, &hints, GDK_HINT_MIN_SIZE);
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

// A window manager keeps a transient above its parent, and iconifies and restores the two
// together, only if the parent was already managed when the transient was mapped; an overlay
// is shown while its owner is still being made, so the relation is stated again once the
// owner is on the screen.
void NativeWindow::RaiseOwned(bool restate) {
  for (NativeWindow* owned : OwnedTopLevels()) {
    if (restate) {
      gtk_window_set_transient_for(GTK_WINDOW(owned->widget), nullptr);
      gtk_window_set_transient_for(GTK_WINDOW(owned->widget), GTK_WINDOW(widget));
    }
    if (GdkWindow* gdkWindow = gtk_widget_get_window(owned->widget)) gdk_window_raise(gdkWindow);
  }
}

std::vector<NativeWindow*> NativeWindow::OwnedTopLevels() const {
  std::vector<NativeWindow*> found;
  for (CWnd* window : LiveWindows())
    if (window->GetParent() == owner && window->native() && window->native()->topLevel)
      found.push_back(window->native());
  return found;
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

}  // namespace framework
