// Window handles are the system's own, which it checks on every post.
#include "framework/win32/native_win32.h"
#include "framework/window.h"

namespace framework {

HWND CWnd::GetSafeHwnd() const {
  return WindowHandle(this);
}

bool PostMessageTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window && ::PostMessageW(window, message, wParam, lParam);
}

}  // namespace framework
