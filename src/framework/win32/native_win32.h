// What the Win32 backend keeps for each window, and the way from a CWnd to its HWND.
#pragma once

#include <windows.h>

#include <ole2.h>

#include "framework/dc.h"
#include "framework/window.h"

namespace framework {

// The fonts text is drawn in, made once: the bold one is the title's (the face of
// DEFAULT_GUI_FONT at weight 700, which operators tune titlex and titley to), the regular one
// the system's menu font, which skin buttons use.
HFONT TextFont(bool bold);

struct NativeWindow {
  CWnd* owner = nullptr;
  HWND hwnd = nullptr;
  bool topLevel = false;
  // The procedure behind ours: DefWindowProcW for our own class, the dialog manager's for
  // dialogs made from templates.
  WNDPROC systemProc = ::DefWindowProcW;
  HWND tooltip = nullptr;
  UINT trayId = 0;
  bool hasTray = false;
  HBRUSH backgroundBrush = nullptr;
  COLORREF backgroundColor = 0;
  // Top-level windows: the control that asked for the focus while the window was inactive; it
  // gets it at the window's next activation.
  HWND pendingFocus = nullptr;

  ~NativeWindow();
  // Routes the messages of `hwnd` to `window` from now on.
  static NativeWindow* Attach(CWnd* window, HWND hwnd, WNDPROC systemProc);
  // The record of one of the framework's windows; null for any other window, whatever that
  // window keeps in its own data (an embedded control's windows do keep pointers there).
  static NativeWindow* Of(HWND hwnd);
  // Makes `window` this record's window, until the record's end. Interface thread only.
  void Bind(HWND window);
  // Sets the fields of `window` the way the window's creation asked for them.
  static void Adopt(CWnd* window, CWnd* parent, UINT style, UINT exStyle, bool topLevel);
};

// The window handle behind `window`; null when it has no window.
inline HWND WindowHandle(const CWnd* window) {
  return window && window->native() ? window->native()->hwnd : nullptr;
}

inline const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// The system's cursors and icons are numbers in the shape of a name.
inline const wchar_t* SystemResource(const char* id) {
  return reinterpret_cast<const wchar_t*>(id);
}

// Records and forgets the handle of a window object, for posting from any thread: a worker
// never reads a window record that the interface thread may free meanwhile.
void PublishHandle(const CWnd* window, HWND hwnd);
void WithdrawHandle(const CWnd* window);

// The window procedure of every window of the framework.
LRESULT CALLBACK RoutedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window class that CreateChild makes its windows of.
const wchar_t* FrameworkWindowClass();
// The CWnd of `hwnd` or of the nearest window around it that has one.
CWnd* WindowOfHandle(HWND hwnd);
// Every loop's filter ahead of dispatch: offers an input message to PreTranslateMessage of its
// window and the windows around it; true when one of them took it (a dialog that took a key
// has delivered it already). A key that none took is the loop's to translate and dispatch, as
// a plain key: only a dialog's delivery offers keys to an embedded control's accelerators.
bool PreTranslateInput(const ::MSG& message);
// The in-place active object of the control hosted in `host`, offered the keys for the focus
// inside it; held with a reference until replaced, cleared by null or the host's end.
void SetActiveObject(HWND host, IOleInPlaceActiveObject* object);
// Shows `text` as the tooltip of `window`; empty text removes it.
void SetNativeTooltip(NativeWindow* window, const std::u16string& text);
// Takes the window's notification-area icon away, if it has one.
void RemoveTrayIcon(NativeWindow* window);

// The client's icon at a size; owned by the backend, valid to the end.
HICON AppIconHandle(int width, int height);

struct CDC::Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  void* bits = nullptr;
  int width = 0;
  int height = 0;

  // A 32-bit top-down DIB section selected into a memory DC compatible with the screen.
  Surface(int width, int height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
};

}  // namespace framework
