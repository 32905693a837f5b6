// The window procedure of every window of the framework: RoutedWindowProc hands the
// messages to CWnd::WindowProc in the framework's protocol (a CDC* in WM_PAINT, a CBrush*
// from WM_CTLCOLORDLG).
#include <windows.h>

#include <utility>

#include "framework/win32/native_win32.h"
#include "framework/window.h"

namespace framework {
namespace {

constexpr wchar_t kWindowClass[] = L"FrameworkWindow";

// The focus a control asked for while its window was inactive.
void GivePendingFocus(HWND hwnd) {
  NativeWindow* native = NativeWindow::Of(hwnd);
  if (native == nullptr || native->pendingFocus == nullptr) return;
  HWND focus = std::exchange(native->pendingFocus, nullptr);
  if (::GetActiveWindow() == hwnd && ::IsChild(hwnd, focus)) ::SetFocus(focus);
}

COLORREF BackgroundColor(CWnd* window) {
  auto* brush = reinterpret_cast<CBrush*>(window->WindowProc(WM_CTLCOLORDLG, 0, CTLCOLOR_DLG));
  return brush ? brush->color : GetSysColor(COLOR_BTNFACE);
}

// Top-level windows fill their background from WM_CTLCOLORDLG; controls are offered
// WM_ERASEBKGND first. Both then paint through WM_PAINT on a DIB surface.
void PaintWindow(NativeWindow* native) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(native->hwnd, &paint);
  RECT client;
  ::GetClientRect(native->hwnd, &client);
  CWnd* window = native->owner;
  if (client.right > 0 && client.bottom > 0) {
    CDC::Surface surface(client.right, client.bottom);
    {
      CDC dc(&surface);
      const CRect all{0, 0, client.right, client.bottom};
      if (native->topLevel)
        dc.FillSolidRect(all, BackgroundColor(window));
      else if (!window->WindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0))
        dc.FillSolidRect(all, GetSysColor(COLOR_BTNFACE));
      window->WindowProc(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    }
    if (surface.dc) ::BitBlt(target, 0, 0, client.right, client.bottom, surface.dc, 0, 0, SRCCOPY);
  }
  EndPaint(native->hwnd, &paint);
}

// A brush in the colour the window answers WM_CTLCOLORDLG with, for the system's own use.
LRESULT SystemBackgroundBrush(NativeWindow* native) {
  const COLORREF color = BackgroundColor(native->owner);
  if (!native->backgroundBrush || native->backgroundColor != color) {
    if (native->backgroundBrush) DeleteObject(native->backgroundBrush);
    native->backgroundBrush = CreateSolidBrush(color);
    native->backgroundColor = color;
  }
  return reinterpret_cast<LRESULT>(native->backgroundBrush);
}

void Detach(NativeWindow* native) {
  SetActiveObject(native->hwnd, nullptr);
  SetWindowLongPtrW(native->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native->systemProc));
  if (native->owner && native->owner->native() == native) {
    CWnd* owner = native->owner;
    native->owner = nullptr;
    owner->DestroyWindow();  // forgets the native side; the handle is already going
  }
  delete native;
}

// Messages the system sends in its own terms and the framework speaks in its protocol.
bool TranslateSystemMessage(NativeWindow* native, UINT message, LRESULT* result) {
  CWnd* window = native->owner;
  switch (message) {
    case WM_PAINT:
      PaintWindow(native);
      *result = 0;
      return true;
    case WM_ERASEBKGND:
      *result = 1;  // WM_PAINT covers the whole client area
      return true;
    case WM_CTLCOLORDLG:
      *result = SystemBackgroundBrush(native);
      return true;
    case WM_MOUSELEAVE:
      *result = 0;
      if (window->TrackMouseLeave(false)) window->WindowProc(message, 0, 0);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // Only a control in the Tab order takes the keyboard when pressed; a skin button leaves
      // it with the page.
      if (!native->topLevel && (GetWindowLongPtrW(native->hwnd, GWL_STYLE) & WS_TABSTOP) &&
          ::GetFocus() != native->hwnd)
        ::SetFocus(native->hwnd);
      return false;
    default:
      return false;
  }
}

}  // namespace

LRESULT CALLBACK RoutedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* native = static_cast<NativeWindow*>(create->lpCreateParams);
    if (native) {
      native->Bind(hwnd);
      PublishHandle(native->owner, hwnd);
    }
  }
  NativeWindow* native = NativeWindow::Of(hwnd);
  if (native == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  const WNDPROC system = native->systemProc;
  if (message == WM_NCDESTROY) {
    Detach(native);
    return CallWindowProcW(system, hwnd, message, wParam, lParam);
  }
  // Its CWnd has let go: the window is on its way out.
  if (native->owner == nullptr) return CallWindowProcW(system, hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (TranslateSystemMessage(native, message, &result)) return result;
  // The handler may end the window and its record; only the handle is used after it.
  const bool focusOfControl =
      (message == WM_SETFOCUS || message == WM_KILLFOCUS) && !native->topLevel;
  const bool activated = message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE;
  result = native->owner->WindowProc(message, wParam, lParam);
  if (focusOfControl && ::IsWindow(hwnd)) InvalidateRect(hwnd, nullptr, FALSE);
  // After the window's own handling, the dialog manager's included, so that it wins.
  if (activated) GivePendingFocus(hwnd);
  return result;
}

const wchar_t* FrameworkWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass = {sizeof(windowClass)};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = RoutedWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, SystemResource(IDC_ARROW));
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered ? kWindowClass : nullptr;
}

CWnd* WindowOfHandle(HWND hwnd) {
  for (; hwnd; hwnd = ::GetParent(hwnd))
    if (NativeWindow* native = NativeWindow::Of(hwnd)) return native->owner;
  return nullptr;
}

}  // namespace framework
