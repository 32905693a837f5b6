#include "framework/message_box.h"

#include "framework/win32/native_win32.h"

namespace framework {

// Owned by the owner's top-level window, so that the box stays above it and disables it.
int ShowMessageBox(CWnd* owner, const std::u16string& text, const std::u16string& caption,
                   UINT type) {
  HWND window = WindowHandle(owner);
  if (window) window = GetAncestor(window, GA_ROOT);
  return MessageBoxW(window, reinterpret_cast<const wchar_t*>(text.c_str()),
                     reinterpret_cast<const wchar_t*>(caption.c_str()), type);
}

}  // namespace framework
