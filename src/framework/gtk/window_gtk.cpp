// Windows on GTK 3: top-level windows are GtkWindows holding a GtkFixed for their children;
// controls are GtkDrawingAreas that paint through WM_PAINT. Their input is input_gtk.cpp's.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <set>

#include "base/text.h"
#include "framework/gtk/native_gtk.h"
#include "framework/window.h"

namespace framework {
namespace {

// The window holding the mouse capture, one for the whole process. It isn't owned, so
// DestroyWindow() and the destructor clear it.
CWnd* g_capture = nullptr;

// Lets the control paint into an image of its own through WM_ERASEBKGND and WM_PAINT, then copies
// that image to GTK's context in one go.
gboolean OnControlDraw(GtkWidget* widget, cairo_t* cr, CWnd* window) {
  const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  {
    // The block ends `dc` and `native` before the surface they draw on is copied and destroyed.
    CDC::Surface native{surface};
    CDC dc(&native);
    // DefWindowProc() answers 0 here, so a control that doesn't erase its own background gets the
    // button-face colour.
    if (!window->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc)))
      dc.FillSolidRect({0, 0, w, h}, GetSysColor(COLOR_BTNFACE));
    window->SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(&dc));
  }
  // Tells cairo that the pixels may have changed outside its own drawing calls, so that it doesn't
  // use a stale copy.
  cairo_surface_mark_dirty(surface);
  // Outside its shape a control paints nothing, so what lies behind it shows.
  if (window->native()->hasShape) {
    // The rectangles build one path, so the clip is their union; a shape without rectangles clips
    // everything away.
    for (const CRect& r : window->native()->shape.rects)
      cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
    cairo_clip(cr);
  }
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(surface);
  return TRUE;
}

void AttachControlSignals(GtkWidget* widget, CWnd* window) {
  g_signal_connect(widget, "draw", G_CALLBACK(OnControlDraw), window);
  AttachInputSignals(widget, window);
}

// The pointer's shape over a WM_NCHITTEST code; the caller unrefs it.
GdkCursor* CursorForHit(int hit) {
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
  // This can be null if the cursor theme lacks the name, so callers test it before
  // g_object_unref().
  return gdk_cursor_new_from_name(gdk_display_get_default(), name);
}

}  // namespace

// Windows enter in their constructor and leave in their destructor, so an entry may have no native
// side. Timer ticks and the tray look a kept pointer up here before they use it.
std::set<CWnd*>& LiveWindows() {
  static std::set<CWnd*> windows;
  return windows;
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

// Makes a new GtkDrawingArea the native side of this window and places it at `rect` in the
// parent's client area. Returns false, with nothing changed, when the parent has no native side or
// this window already has one.
bool CWnd::CreateChild(CWnd* parent, const CRect& rect, UINT style, int controlId,
                       const std::u16string& text) {
  if (parent == nullptr || parent->native() == nullptr || m_native) return false;
  InstallEventHook();
  AttachToParent(parent);
  m_controlId = controlId;
  m_style = style;
  m_text = text;
  GtkWidget* area = gtk_drawing_area_new();
  // Set before the signals are attached and the area is shown, because OnControlDraw() uses
  // native() without testing it.
  m_native = new NativeWindow{this, area};
  // Only a control in the Tab order takes the keyboard, by a press or by Tab; the others
  // (skin buttons) leave it with the page.
  m_native->canFocus = (style & WS_TABSTOP) != 0;
  gtk_widget_set_can_focus(area, m_native->canFocus);
  NativeWindow::RegisterWidget(area, this);
  AttachControlSignals(area, this);
  gtk_widget_set_size_request(area, rect.Width(), rect.Height());
  gtk_layout_put(GTK_LAYOUT(parent->native()->Container()), area, rect.left, rect.top);
  // ApplyShape() returns early while there is no GdkWindow, so a shape set before then takes
  // effect when the area is realized.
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
  // The widget goes first, as its realize handler was given the NativeWindow pointer. Deleting the
  // NativeWindow then removes its timers and its handle, so messages still queued for it find no
  // window.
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
      // The low four bits of a system command carry the edge to size from, so they are masked off
      // for the comparison: 0xF008 compares as 0xF000 and leaves edge 8.
      if ((wParam & 0xFFF0) == SC_MOVE) BeginMoveDrag();
      if ((wParam & 0xFFF0) == SC_SIZE) BeginResizeDrag(static_cast<int>(wParam & 0xF));
      if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(SW_MINIMIZE);
      // Sent as a message, so a window that handles WM_CLOSE decides what happens; the default
      // below destroys it.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(WM_CLOSE);
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_CLOSE:
      // Only the native side ends here; the CWnd object stays for whoever holds it.
      DestroyWindow();
      return 0;
    default:
      return 0;
  }
}

// A direct call on the caller's thread, without a queue: the message has been handled when this
// returns.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowProc(message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Posted by handle instead of pointer, so a message whose window is destroyed before delivery is
  // dropped. Without a native side the handle is null and the result false.
  return PostMessageTo(GetSafeHwnd(), message, wParam, lParam);
}

HWND CWnd::GetSafeHwnd() const {
  // A running number in the form of a pointer; it must not be dereferenced.
  return m_native ? reinterpret_cast<HWND>(m_native->handle) : nullptr;
}

CRect CWnd::GetClientRect() const {
  if (!m_native) return {};
  // After SetWindowPos() to 800 by 600 this gives {0, 0, 800, 600} at once, while GTK's allocation
  // may still have the old size.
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
  // Before a control is realized its allocation may not be set yet, so the requested size counts:
  // one created 120 by 30 reports that size immediately.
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
  // Each level adds its place in its parent's layout, and the top-level window adds its screen
  // origin. In a window at {100, 200}, a control at {10, 5} turns {0, 0} into {110, 205}.
  int x = 0, y = 0;
  gtk_container_child_get(GTK_CONTAINER(m_parent->native()->Container()), m_native->widget, "x", &x,
                          "y", &y, nullptr);
  return m_parent->ClientToScreen({point.x + x, point.y + y});
}

// `x` and `y` are screen coordinates for a top-level window and the parent's client coordinates
// for a control. A top-level window's frame changes at once, before GTK is asked, so the rectangle
// getters already answer with the new place.
void CWnd::SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
  if (!m_native) return;
  if (m_native->topLevel) {
    GtkWindow* window = GTK_WINDOW(m_native->widget);
    CRect& frame = m_native->frame;
    // With only one of move and size asked for, the other half of the frame must already hold real
    // values.
    if (frame.IsRectEmpty()) frame = GetWindowRect();
    m_native->paintStale = true;  // what it paints may follow its place (maximised or not)
    // Moving keeps the size, and sizing then starts from the new corner: {0, 0, 100, 50} moved to
    // 10, 20 is {10, 20, 110, 70}, and sized to 200 by 80 it is {10, 20, 210, 100}.
    if (!(flags & SWP_NOMOVE)) frame.OffsetRect(x - frame.left, y - frame.top);
    if (!(flags & SWP_NOSIZE)) frame = {frame.left, frame.top, frame.left + cx, frame.top + cy};
    if (!(flags & SWP_NOSIZE)) {
      // A size request would become the window's minimum; the window's own minimum is the
      // one its WM_SIZING keeps.
      m_native->ApplyMinimumSize();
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
  // Removal comes first, so a bit named in both arguments ends up set.
  m_style = (m_style & ~remove) | add;
  // WS_CAPTION is a combination of bits, and all of them must be set; a border alone brings no
  // title bar.
  if (m_native && m_native->topLevel)
    gtk_window_set_decorated(GTK_WINDOW(m_native->widget), (m_style & WS_CAPTION) == WS_CAPTION);
}

void CWnd::ModifyStyleEx(UINT remove, UINT add) {
  // Only the stored bits change; GTK isn't told.
  m_exStyle = (m_exStyle & ~remove) | add;
}

void CWnd::ShowWindow(int command) {
  if (!m_native) return;
  if (command == SW_MINIMIZE) {
    if (!m_native->topLevel) return;
    // An owned window goes with its owner, which takes it along (dialog_gtk.cpp): some window
    // managers (xfwm4) refuse to minimise a transient by itself.
    if (m_parent && m_parent->m_native && m_parent->m_native->topLevel)
      return m_parent->ShowWindow(SW_MINIMIZE);
    gtk_window_iconify(GTK_WINDOW(m_native->widget));
    return;
  }
  if (command == SW_HIDE) {
    gtk_widget_hide(m_native->widget);
    m_style &= ~WS_VISIBLE;
  } else {
    // Shown again, a top-level window is active again, as on Windows: with or without a
    // window manager, the keyboard comes back to it.
    GtkWindow* top = m_native->topLevel ? GTK_WINDOW(m_native->widget) : nullptr;
    // A window shown for the first time isn't realized yet and takes the plain path below.
    if (top && !gtk_widget_get_visible(m_native->widget) &&
        gtk_widget_get_realized(m_native->widget))
      gtk_window_present(top);
    else
      gtk_widget_show(m_native->widget);
    m_style |= WS_VISIBLE;
    // Presenting may have put this window above those it owns, so they are raised again; their
    // transient relation is left as it is.
    m_native->RaiseOwned(false);
  }
  // UpdateKeyedShape() counts visible children only, so it has to run after the change.
  if (m_parent && m_parent->native()) m_parent->native()->UpdateKeyedShape();
}

bool CWnd::IsWindowVisible() const {
  // This is the widget's own flag: a shown control in a hidden window still counts as visible.
  return m_native && gtk_widget_get_visible(m_native->widget);
}

void CWnd::EnableWindow(bool enable) {
  ModifyStyle(enable ? WS_DISABLED : 0, enable ? 0 : WS_DISABLED);
  if (m_native) gtk_widget_set_sensitive(m_native->widget, enable);
  // A control paints its own look, so WM_PAINT has to run again to show the new state.
  Invalidate();
}

void CWnd::SetFocus() {
  // A control created without WS_TABSTOP can't take the focus, so for it this changes nothing.
  if (m_native) gtk_widget_grab_focus(m_native->widget);
}

namespace {

// As on Windows, a window of an active program may be made the active one at any time. Out of
// an event, GTK would name the time of the last input, which some window managers (metacity)
// take for a request older than the activation it follows, and refuse; so while one of our
// windows is active, the request carries the server's time now.
guint32 ActivationTime(GtkWidget* top) {
  const guint32 now = gtk_get_current_event_time();
  if (now != GDK_CURRENT_TIME) return now;
  const auto& windows = LiveWindows();
  const bool ours = std::any_of(windows.begin(), windows.end(), [](CWnd* window) {
    return window->native() && window->native()->topLevel &&
           gtk_window_is_active(GTK_WINDOW(window->native()->widget));
  });
  GdkWindow* gdkWindow = gtk_widget_get_window(top);
  // The server's time exists on X11 only and is read through a realized window; otherwise
  // GDK_CURRENT_TIME is passed on.
  if (!ours || gdkWindow == nullptr || !GDK_IS_X11_WINDOW(gdkWindow)) return now;
  return gdk_x11_get_server_time(gdkWindow);
}

}  // namespace

void CWnd::SetActiveWindow() {
  // A hidden window is left alone, because presenting it would also show it.
  if (m_native && m_native->topLevel && gtk_widget_get_visible(m_native->widget))
    gtk_window_present_with_time(GTK_WINDOW(m_native->widget), ActivationTime(m_native->widget));
}

bool CWnd::HasFocus() const {
  return m_native && gtk_widget_has_focus(m_native->widget);
}

void CWnd::Invalidate() {
  if (m_native == nullptr) return;
  // GTK draws a window's controls right after the window's own painting, so a control asked
  // to repaint meanwhile is drawn in that pass; queueing a draw would start the pass again.
  if (m_parent && m_parent->m_native && m_parent->m_native->painting) return;
  m_native->paintStale = true;
  gtk_widget_queue_draw(m_native->widget);
}

void CWnd::SetWindowText(const std::u16string& text) {
  m_text = text;
  if (m_native && m_native->topLevel)
    gtk_window_set_title(GTK_WINDOW(m_native->widget), base::Utf16ToUtf8(text).c_str());
  Invalidate();
}

// `region` is in this window's own coordinates; a colour-keyed parent shifts the pieces into its
// own when it rebuilds its shape.
void CWnd::SetWindowRgn(const Region& region) {
  if (!m_native) return;
  m_native->SetShape(region);
  if (m_parent && m_parent->native()) m_parent->native()->UpdateKeyedShape();
}

void CWnd::SetTooltipText(const std::u16string& text) {
  // An empty text becomes null, which removes the tooltip.
  if (m_native)
    gtk_widget_set_tooltip_text(m_native->widget,
                                text.empty() ? nullptr : base::Utf16ToUtf8(text).c_str());
}

void CWnd::SetCapture() {
  // Only records the window. No pointer grab is made here, so mouse input follows the capture just
  // where code asks for it.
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
  // Turning tracking on tells whether there is a native side; turning it off tells whether it had
  // been on, so a second turn-off returns false.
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
    // The visibility test also drops windows without a native side, so native() can be used from
    // here on.
    if (!window->IsWindowVisible() || !rect.PtInRect(screen)) continue;
    if (window->native()->hasShape) {
      // Shapes are kept relative to the window: with its corner at {100, 200}, the screen point
      // {130, 210} is tested as {30, 10}.
      const CPoint local{screen.x - rect.left, screen.y - rect.top};
      const auto& parts = window->native()->shape.rects;
      if (std::none_of(parts.begin(), parts.end(),
                       [&](const CRect& r) { return r.PtInRect(local); }))
        continue;
    }
    int depth = 0;
    for (CWnd* p = window->GetParent(); p; p = p->GetParent()) ++depth;
    // A window without a parent has depth 0, its control 1. Of equal depths the first one met
    // stays, in the set's pointer order, which says nothing about stacking.
    if (depth > bestDepth) best = window, bestDepth = depth;
  }
  return best;
}

void CWnd::SetTimer(UINT_PTR id, UINT milliseconds) {
  if (!m_native) return;
  // Setting an id again replaces its timer. Overwriting the map entry alone would lose the old
  // source's id and leave it ticking.
  KillTimer(id);
  struct Tick {
    CWnd* window;
    UINT_PTR id;
  };
  // glib deletes the Tick when the source is removed, by KillTimer() or by the NativeWindow's
  // destructor.
  m_native->timers[id] = g_timeout_add_full(
      G_PRIORITY_DEFAULT, milliseconds,
      +[](gpointer data) -> gboolean {
        auto* tick = static_cast<Tick*>(data);
        if (LiveWindows().count(tick->window)) tick->window->SendMessage(WM_TIMER, tick->id);
        // The handler may have killed this timer or destroyed the window; a source removed
        // meanwhile isn't revived by this answer.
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
  // The fallback; an event with coordinates is preferred, since the pointer may have moved on
  // since the press.
  CPoint at = GetCursorPos();
  if (event) {
    double rx = 0, ry = 0;
    if (gdk_event_get_root_coords(event, &rx, &ry))
      at = {static_cast<int>(rx), static_cast<int>(ry)};
    gdk_event_free(event);
  }
  ArmMoveDrag(this, at);
}

void CWnd::BeginResizeDrag(int edge) {
  // Edge 0, from a size command that names no edge, is below WMSZ_LEFT and starts no drag. With
  // the Windows values, WMSZ_TOP gives 10 + 3 - 1 = 12, which is HTTOP.
  if (!m_native || !m_native->topLevel || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT) return;
  GdkCursor* cursor = CursorForHit(HTLEFT + edge - WMSZ_LEFT);  // both run in the same order
  BeginSizing(this, edge, GetCursorPos(), cursor);
  if (cursor) g_object_unref(cursor);
}

bool CWnd::IsIconic() const {
  GdkWindow* window = m_native ? gtk_widget_get_window(m_native->widget) : nullptr;
  // The state is the one last reported to GDK, so just after a minimise request this may still be
  // false.
  return window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED);
}

void CWnd::FlashWindow(bool on) {
  // A lasting hint, not a single blink: it stays until cleared, and the window manager chooses how
  // to show it.
  if (m_native && m_native->topLevel) gtk_window_set_urgency_hint(GTK_WINDOW(m_native->widget), on);
}

void CWnd::SetCursorForHit(int hit) {
  GdkWindow* window = m_native ? gtk_widget_get_window(m_native->widget) : nullptr;
  if (window == nullptr) return;
  GdkCursor* cursor = CursorForHit(hit);
  gdk_window_set_cursor(window, cursor);
  // The GdkWindow holds its own reference to the cursor.
  if (cursor) g_object_unref(cursor);
}

}  // namespace framework
