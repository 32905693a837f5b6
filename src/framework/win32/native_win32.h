// What the Win32 backend keeps for each window, and the way from a CWnd to its HWND.
#pragma once

#include <windows.h>

#include "framework/window.h"

namespace framework {

struct NativeWindow {
  CWnd* owner = nullptr;
  HWND hwnd = nullptr;
};

// The window handle behind `window`; null when it has no window.
inline HWND WindowHandle(const CWnd* window) {
  return window && window->native() ? window->native()->hwnd : nullptr;
}

}  // namespace framework
