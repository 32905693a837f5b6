// What the GTK backend keeps for each window.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/bitmap.h"
#include "framework/dc.h"
#include "framework/region.h"
#include "framework/window.h"

namespace framework {

struct NativeWindow {
  NativeWindow(CWnd* owner, GtkWidget* widget, GtkWidget* fixed = nullptr, bool topLevel = false);
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  CWnd* owner = nullptr;
  uintptr_t handle = 0;
  GtkWidget* widget = nullptr;  // GtkWindow, GtkDrawingArea or a hosted widget
  GtkWidget* fixed = nullptr;   // top-level windows: the client area (a GtkLayout, which
                                // doesn't grow the window to its children) holding them
  bool topLevel = false;
  bool canFocus = false;
  // Top-level windows: the last rectangle asked for or reported, whichever came later, since
  // the window system applies a move or resize only later.
  CRect frame;
  std::map<UINT_PTR, guint> timers;
  Region shape;
  bool hasShape = false;
  // Layered top-level windows: their picture, premultiplied, as the last update gave it.
  cairo_surface_t* layered = nullptr;
  bool colorKeyed = false;
  COLORREF colorKey = 0;
  Region paintedShape;  // what a colour-keyed dialog paints in other colours
  // Top-level windows: inside their draw handler, after which GTK draws their controls.
  bool painting = false;
  // Top-level windows: what their last WM_PAINT drew, copied again for every draw until the
  // window is invalidated, moved or sized; page frames redraw the window many times a second.
  cairo_surface_t* painted = nullptr;
  int paintedWidth = 0, paintedHeight = 0;  // the window's size when it painted that
  cairo_region_t* paintedUnder = nullptr;   // the opaque controls' area it leaves unpainted
  bool paintStale = true;
  // Controls that paint every pixel of their area (a web view): the window under them is
  // never seen.
  bool opaque = false;

  ~NativeWindow();
  GtkWidget* Container() const;
  // Top-level windows: tells the window manager (and GTK) the smallest size the owner's
  // WM_SIZING lets it have, so that a sizing drag stops there.
  void ApplyMinimumSize();
  void SetShape(const Region& region);
  void ApplyShape();
  void UpdateKeyedShape();
  // Top-level windows: puts the windows this one owns (an overlay) above it, with or without
  // a window manager; `restate` tells the window manager again whose transients they are.
  void RaiseOwned(bool restate);
  // Top-level windows: the top-level windows this one owns.
  std::vector<NativeWindow*> OwnedTopLevels() const;
  static void RegisterWidget(GtkWidget* widget, CWnd* window);
  // Makes a foreign widget (a web view) the native side of `window`, a child of `parent`.
  static bool Host(CWnd* window, CWnd* parent, GtkWidget* widget, const CRect& rect, UINT style,
                   int controlId);
  // Makes a new top-level GtkWindow the native side of `window`.
  static void CreateTopLevel(CWnd* window, CWnd* parent, UINT style, UINT exStyle, CSize size,
                             const std::string& caption);
};

std::set<CWnd*>& LiveWindows();
void InstallEventHook();
void AttachInputSignals(GtkWidget* widget, CWnd* window);
// A move of `window` by the mouse, pressed at `at` (screen): the window manager takes over
// once the pointer has moved past the drag threshold with the button still down. A click
// alone leaves no move behind, which some window managers (xfwm4) would keep waiting for the
// next press.
void ArmMoveDrag(CWnd* window, CPoint at);
// Sizes `window` from the WMSZ_ `edge` with the mouse pressed at `at` (screen) until the
// button is released, the pointer grabbed with `cursor`.
void BeginSizing(CWnd* window, int edge, CPoint at, GdkCursor* cursor);
// While held, input events wait in order; released, they are handled in later main loop turns.
void HoldInput(bool hold);
// The client's icon at the sizes desktops ask for, and at its largest; owned by the backend.
GList* AppIconList();
GdkPixbuf* AppIconPixbuf();
// Gives a top-level window, before it is shown, the class set for the client's windows.
void ApplyAppWindowClass(GtkWindow* window);
// The name the client goes by on the desktop: its window class, else the program name.
const char* AppId();

struct CDC::Surface {
  cairo_surface_t* surface;  // CAIRO_FORMAT_RGB24
};

}  // namespace framework
