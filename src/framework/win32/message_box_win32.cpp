#include "framework/message_box.h"

namespace framework {

HWND WindowHandle(CWnd* window);

int ShowMessageBox(CWnd* owner, const std::u16string& text, const std::u16string& caption, UINT type) {
  return MessageBoxW(owner ? WindowHandle(owner) : nullptr,
                     reinterpret_cast<const wchar_t*>(text.c_str()),
                     reinterpret_cast<const wchar_t*>(caption.c_str()), type);
}

// Until windows exist on this backend no CWnd has a handle.
HWND WindowHandle(CWnd*) { return nullptr; }

}  // namespace framework
