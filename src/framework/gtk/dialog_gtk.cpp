// Top-level windows and dialogs on GTK, and the layered look of the translucent windows.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/mman.h>

#include <algorithm>

#include "base/text.h"
#include "framework/dialog_template.h"
#include "framework/gtk/native_gtk.h"
#include "framework/window.h"

namespace framework {
namespace {

// Cairo wants premultiplied alpha; the bitmap keeps it straight.
cairo_surface_t* PremultipliedSurface(const Bitmap& image) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const uint8_t* p = image.Pixel(x, y);
      const int alpha = image.bitsPerPixel() == 32 ? p[3] : 255;
      uint8_t* q = data + y * stride + x * 4;
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(p[c] * alpha / 255);
      q[3] = static_cast<uint8_t>(alpha);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

COLORREF BackgroundColor(CWnd* window) {
  auto* brush = reinterpret_cast<CBrush*>(window->SendMessage(WM_CTLCOLORDLG, 0, CTLCOLOR_DLG));
  return brush ? brush->color : GetSysColor(COLOR_BTNFACE);
}

// A picture the size of a window that lives for one paint. Mapped apart from the heap: there it
// would stay as the heap's high-water mark, megabytes for the life of the process.
cairo_surface_t* TransientSurface(int w, int h) {
  struct Mapping {
    void* at;
    size_t size;
  };
  static cairo_user_data_key_t key;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  const size_t size = std::max<size_t>(1, static_cast<size_t>(stride) * h);
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pixels == MAP_FAILED) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, w, h, stride);
  cairo_surface_set_user_data(surface, &key, new Mapping{pixels, size}, [](void* data) {
    auto* mapping = static_cast<Mapping*>(data);
    munmap(mapping->at, mapping->size);
    delete mapping;
  });
  return surface;
}

// The dialog's background and its own WM_PAINT, on `surface`, of the widget's size. The
// background leaves out what `covered` names: nobody sees it, and under a web view it is most
// of the window, a fill that costs the first paint as much as the rest of it.
cairo_surface_t* PaintDialog(cairo_surface_t* surface, CWnd* window, COLORREF background,
                             const cairo_region_t* covered = nullptr) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  CDC::Surface target{surface};
  CDC dc(&target);
  const cairo_rectangle_int_t whole{0, 0, w, h};
  cairo_region_t* open = cairo_region_create_rectangle(&whole);
  if (covered) cairo_region_subtract(open, covered);
  for (int i = 0; i < cairo_region_num_rectangles(open); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(open, i, &r);
    dc.FillSolidRect({r.x, r.y, r.x + r.width, r.y + r.height}, background);
  }
  cairo_region_destroy(open);
  window->SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(&dc));
  return surface;
}

// Copies the surface to the draw's clip.
void PaintSurface(cairo_t* cr, cairo_surface_t* surface) {
  cairo_surface_mark_dirty(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// The window's kept picture, made again by `make` when stale or of another size.
template <typename Make>
cairo_surface_t* KeptPicture(NativeWindow* native, int w, int h, Make make) {
  cairo_surface_t*& painted = native->painted;
  if (native->paintStale || painted == nullptr || native->paintedWidth != w ||
      native->paintedHeight != h) {
    if (painted) cairo_surface_destroy(painted);
    painted = make();
    native->paintedWidth = w;
    native->paintedHeight = h;
    native->paintStale = false;
  }
  return painted;
}

// The part of `surface` inside `box`, placed where it was; the surface is given up. The rest
// of a copy from it is transparent.
cairo_surface_t* Cropped(cairo_surface_t* surface, const CRect& box) {
  cairo_surface_t* part =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.Width(), box.Height());
  cairo_t* cr = cairo_create(part);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_surface_mark_dirty(surface);  // written to directly: cairo would take it for blank
  cairo_set_source_surface(cr, surface, -box.left, -box.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_surface_set_device_offset(part, -box.left, -box.top);
  return part;
}

// A colour-keyed dialog paints as any other, then its key-colour pixels become transparent;
// what it painted in other colours joins its children in the window's shape. Only that part
// is kept: the shape leaves the rest unseen, and an overlay paints little but its key colour.
cairo_surface_t* KeyedPicture(GtkWidget* widget, CWnd* window, COLORREF background) {
  NativeWindow* native = window->native();
  cairo_surface_t* surface = PaintDialog(TransientSurface(gtk_widget_get_allocated_width(widget),
                                                          gtk_widget_get_allocated_height(widget)),
                                         window, background);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t key[3] = {static_cast<uint8_t>(GetBValue(native->colorKey)),
                          static_cast<uint8_t>(GetGValue(native->colorKey)),
                          static_cast<uint8_t>(GetRValue(native->colorKey))};
  Region painted;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = data + y * stride;
    int start = -1;
    for (int x = 0; x <= w; ++x) {
      const bool keyed =
          x == w || (row[x * 4] == key[0] && row[x * 4 + 1] == key[1] && row[x * 4 + 2] == key[2]);
      if (x < w) {
        if (keyed)
          std::fill_n(row + x * 4, 4, 0);  // transparent black, premultiplied
        else
          row[x * 4 + 3] = 0xFF;
      }
      if (!keyed && start < 0) start = x;
      if (keyed && start >= 0) {
        painted.rects.push_back({start, y, x, y + 1});
        start = -1;
      }
    }
  }
  if (painted.rects != native->paintedShape.rects) {
    native->paintedShape = painted;
    native->UpdateKeyedShape();
  }
  return Cropped(surface, painted.Bounds());
}

// The area of the window's mapped opaque controls, in the window's coordinates.
cairo_region_t* OpaqueControls(GtkWidget* top, const NativeWindow& native) {
  cairo_region_t* area = cairo_region_create();
  for (CWnd* child : native.owner->GetChildren()) {
    const NativeWindow* control = child->native();
    if (control == nullptr || !control->opaque || !gtk_widget_get_mapped(control->widget)) continue;
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(control->widget, top, 0, 0, &x, &y)) continue;
    const cairo_rectangle_int_t r{x, y, gtk_widget_get_allocated_width(control->widget),
                                  gtk_widget_get_allocated_height(control->widget)};
    cairo_region_union_rectangle(area, &r);
  }
  return area;
}

// Limits the draw to what opaque controls leave uncovered: they paint over it anyway, and a
// copy under a web view is most of the window. False when nothing is left, as when a web view
// shows a new frame: GTK still offers that draw to the window first.
bool ClipOut(cairo_t* cr, const cairo_region_t* covered) {
  GdkRectangle clip;
  if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return false;
  cairo_region_t* visible = cairo_region_create_rectangle(&clip);
  cairo_region_subtract(visible, covered);
  const bool any = !cairo_region_is_empty(visible);
  if (any) {
    gdk_cairo_region(cr, visible);
    cairo_clip(cr);
  }
  cairo_region_destroy(visible);
  return any;
}

// The dialog's kept picture. It has holes where opaque controls were when it was made, so it is
// made again once they change.
cairo_surface_t* DialogPicture(GtkWidget* widget, CWnd* window, const cairo_region_t* covered) {
  NativeWindow* native = window->native();
  if (!cairo_region_equal(native->paintedUnder, covered)) native->paintStale = true;
  const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  return KeptPicture(native, w, h, [&] {
    if (native->paintedUnder) cairo_region_destroy(native->paintedUnder);
    native->paintedUnder = cairo_region_copy(covered);
    return PaintDialog(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), window,
                       BackgroundColor(window), covered);
  });
}

gboolean PaintTopLevel(GtkWidget* widget, cairo_t* cr, CWnd* window) {
  NativeWindow* native = window->native();
  if (native->layered) {
    PaintSurface(cr, native->layered);
    return TRUE;
  }
  cairo_region_t* covered = OpaqueControls(widget, *native);
  if (ClipOut(cr, covered)) {
    if (native->colorKeyed)
      PaintSurface(cr, KeptPicture(native, gtk_widget_get_allocated_width(widget),
                                   gtk_widget_get_allocated_height(widget), [&] {
                                     return KeyedPicture(widget, window, BackgroundColor(window));
                                   }));
    else
      PaintSurface(cr, DialogPicture(widget, window, covered));
  }
  cairo_region_destroy(covered);
  return FALSE;  // GTK draws the children
}

gboolean OnTopLevelDraw(GtkWidget* widget, cairo_t* cr, CWnd* window) {
  NativeWindow* native = window->native();
  if (native == nullptr) return FALSE;
  native->painting = true;
  const gboolean handled = PaintTopLevel(widget, cr, window);
  native->painting = false;
  return handled;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, CWnd* window) {
  window->SendMessage(WM_CLOSE);
  return TRUE;
}

// Whether a window manager runs that knows the hint (_NET_WM_STATE: any manager at all).
bool WindowManagerSupports(GtkWidget* widget, const char* hint) {
  GdkScreen* screen = gtk_widget_get_screen(widget);
  return GDK_IS_X11_SCREEN(screen) &&
         gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string(hint));
}

gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, CWnd* window) {
  struct Last {
    int x = -1, y = -1, w = -1, h = -1;
  };
  auto* last = static_cast<Last*>(g_object_get_data(G_OBJECT(widget), "last-configure"));
  if (last == nullptr) {
    last = new Last;
    g_object_set_data_full(
        G_OBJECT(widget), "last-configure", last,
        +[](gpointer p) { delete static_cast<Last*>(p); });
  }
  int x = event->x, y = event->y;
  if (GdkWindow* gdkWindow = gtk_widget_get_window(widget))
    gdk_window_get_origin(gdkWindow, &x, &y);
  // Under a reparenting window manager only its own (synthetic) notices give the place on the
  // screen; a real one is relative to a frame that may not be placed yet, so the window stays
  // where it was last asked or reported to be.
  const CRect& known = window->native() ? window->native()->frame : CRect{};
  if (!event->send_event && !known.IsRectEmpty() && WindowManagerSupports(widget, "_NET_WM_STATE"))
    x = known.left, y = known.top;
  // Sizing is offered to WM_SIZING, which may enlarge the rectangle to its minimum.
  if (last->w >= 0 && (event->width != last->w || event->height != last->h)) {
    CRect proposed{x, y, x + event->width, y + event->height};
    window->SendMessage(WM_SIZING, 0, reinterpret_cast<LPARAM>(&proposed));
    if (proposed.Width() != event->width || proposed.Height() != event->height)
      gtk_window_resize(GTK_WINDOW(widget), proposed.Width(), proposed.Height());
  }
  if (window->native()) window->native()->frame = {x, y, x + event->width, y + event->height};
  if (x != last->x || y != last->y) window->SendMessage(WM_MOVE, 0, MakeLParam(x, y));
  if (event->width != last->w || event->height != last->h)
    window->SendMessage(WM_SIZE, 0, MakeLParam(event->width, event->height));
  *last = {x, y, event->width, event->height};
  return FALSE;
}

// Coming back from the minimised state is the system's restore command. Owned windows are
// minimised and restored with their owner, as on Windows; not every window manager does it
// for transients.
gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, CWnd* window) {
  if (!(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
  NativeWindow* native = window->native();
  if (native == nullptr) return FALSE;
  const bool iconic = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
  for (NativeWindow* owned : native->OwnedTopLevels()) {
    if (iconic)
      gtk_window_iconify(GTK_WINDOW(owned->widget));
    else
      gtk_window_deiconify(GTK_WINDOW(owned->widget));
  }
  if (!iconic) {
    native->RaiseOwned(false);
    window->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
  }
  return FALSE;
}

gboolean OnMapped(GtkWidget*, GdkEvent*, CWnd* window) {
  if (window->native()) window->native()->RaiseOwned(true);
  return FALSE;
}

void OnActiveChanged(GtkWindow* top, GParamSpec*, CWnd* window) {
  window->SendMessage(WM_ACTIVATE, gtk_window_is_active(top) ? WA_ACTIVE : WA_INACTIVE);
}

}  // namespace

void NativeWindow::CreateTopLevel(CWnd* window, CWnd* parent, UINT style, UINT exStyle, CSize size,
                                  const std::string& caption) {
  InstallEventHook();
  GtkWidget* top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* fixed = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(top), fixed);
  window->m_native = new NativeWindow{window, top, fixed, true};
  window->m_parent = parent;  // an owner, not a container: not among its children
  window->m_style = style;
  window->m_exStyle = exStyle;
  window->m_text = base::Utf8ToUtf16(caption);
  RegisterWidget(top, window);
  RegisterWidget(fixed, window);
  // Every top-level window can show per-pixel alpha where a compositor runs.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(top)))
    gtk_widget_set_visual(top, rgba);
  gtk_widget_set_app_paintable(top, TRUE);
  gtk_window_set_decorated(GTK_WINDOW(top), (style & WS_CAPTION) == WS_CAPTION);
  gtk_window_set_title(GTK_WINDOW(top), caption.c_str());
  // Resizable, so that a window manager follows sizing drags; none of our windows has handles.
  gtk_window_set_resizable(GTK_WINDOW(top), TRUE);
  // The first size, not a minimum: a size request would keep the window from ever shrinking.
  gtk_window_set_default_size(GTK_WINDOW(top), size.cx, size.cy);
  if (parent && parent->native()) {
    gtk_window_set_transient_for(GTK_WINDOW(top), GTK_WINDOW(parent->native()->widget));
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(top), !(exStyle & WS_EX_APPWINDOW));
  }
  g_signal_connect(top, "draw", G_CALLBACK(OnTopLevelDraw), window);
  g_signal_connect(top, "delete-event", G_CALLBACK(OnDelete), window);
  g_signal_connect(top, "configure-event", G_CALLBACK(OnConfigure), window);
  g_signal_connect(top, "window-state-event", G_CALLBACK(OnWindowState), window);
  g_signal_connect(top, "notify::is-active", G_CALLBACK(OnActiveChanged), window);
  g_signal_connect(top, "map-event", G_CALLBACK(OnMapped), window);
  g_signal_connect_swapped(top, "realize", G_CALLBACK(+[](NativeWindow* n) { n->ApplyShape(); }),
                           window->m_native);
  AttachInputSignals(top, window);
  window->SetAppIcon();
  ApplyAppWindowClass(GTK_WINDOW(top));
  gtk_widget_show(fixed);
}

void CWnd::UpdateLayered(const Bitmap& image) {
  if (!m_native || !m_native->topLevel) return;
  ModifyStyleEx(0, WS_EX_LAYERED);
  if (m_native->layered) cairo_surface_destroy(m_native->layered);
  m_native->layered = PremultipliedSurface(image);
  const CRect at = GetWindowRect();
  m_native->frame = {at.left, at.top, at.left + image.width(), at.top + image.height()};
  gtk_widget_set_size_request(m_native->fixed, image.width(), image.height());
  gtk_window_resize(GTK_WINDOW(m_native->widget), image.width(), image.height());
  m_native->SetShape(RegionFromAlpha(image));
  Invalidate();
}

void CWnd::SetLayeredColorKey(COLORREF key) {
  if (!m_native || !m_native->topLevel) return;
  ModifyStyleEx(0, WS_EX_LAYERED);
  m_native->colorKeyed = true;
  m_native->colorKey = key;
  m_native->UpdateKeyedShape();
  Invalidate();
}

void CWnd::SetAppIcon() {
  if (!m_native || !m_native->topLevel) return;
  if (GList* icons = AppIconList()) gtk_window_set_icon_list(GTK_WINDOW(m_native->widget), icons);
}

bool CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
  if (!m_native || !m_native->topLevel) return false;
  placement->showCmd = IsIconic() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  // A minimised window keeps its place on X11, so its rectangle is its normal one.
  placement->rcNormalPosition = GetWindowRect();
  return true;
}

void CWnd::SetWindowPlacement(const WINDOWPLACEMENT& placement) {
  if (!m_native || !m_native->topLevel) return;
  GtkWindow* window = GTK_WINDOW(m_native->widget);
  if (placement.showCmd != SW_SHOWMINIMIZED) gtk_window_deiconify(window);
  MoveWindow(placement.rcNormalPosition);
  if (placement.showCmd == SW_HIDE) return ShowWindow(SW_HIDE);
  ShowWindow(SW_SHOW);
  if (placement.showCmd == SW_SHOWMINIMIZED) gtk_window_iconify(window);
}

void CWnd::SetFullScreenState(bool on) {
  if (!m_native || !m_native->topLevel ||
      !WindowManagerSupports(m_native->widget, "_NET_WM_STATE_FULLSCREEN"))
    return;
  if (on)
    gtk_window_fullscreen(GTK_WINDOW(m_native->widget));
  else
    gtk_window_unfullscreen(GTK_WINDOW(m_native->widget));
}

// ---- CDialog ---------------------------------------------------------------------------

struct CDialog::ModalLoop {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  intptr_t result = IDCANCEL;
  ~ModalLoop() { g_main_loop_unref(loop); }
};

CDialog::CDialog(int templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  DestroyWindow();
}

CSize CDialog::TemplateSize() const {
  DialogTemplate dialog;
  return FindDialogTemplate(m_templateId, &dialog) ? dialog.PixelSize() : CSize{};
}

bool CDialog::CreateFromTemplate() {
  DialogTemplate dialog;
  if (m_native || !FindDialogTemplate(m_templateId, &dialog)) return false;
  NativeWindow::CreateTopLevel(this, m_pParentWnd, dialog.style, dialog.exStyle, dialog.PixelSize(),
                               dialog.caption);
  if (SendMessage(WM_CREATE) == static_cast<LRESULT>(-1)) {
    DestroyWindow();
    return false;
  }
  SendMessage(WM_INITDIALOG);
  return m_native != nullptr;
}

intptr_t CDialog::DoModal() {
  if (!CreateFromTemplate()) return -1;
  ModalLoop modal;
  m_modal = &modal;
  ShowWindow(SW_SHOW);
  g_main_loop_run(modal.loop);
  m_modal = nullptr;
  DestroyWindow();
  return modal.result;
}

void CDialog::EndDialog(intptr_t result) {
  if (m_modal) {
    m_modal->result = result;
    g_main_loop_quit(m_modal->loop);
  } else {
    ShowWindow(SW_HIDE);
  }
}

}  // namespace framework
