#include "framework/message_box.h"

namespace framework {

// Owned boxes arrive with the window classes; until then every box is shown without owner.
int ShowMessageBox(CWnd* /*owner*/, const std::u16string& text, const std::u16string& caption,
                   UINT type) {
  return MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()),
                     reinterpret_cast<const wchar_t*>(caption.c_str()), type);
}

}  // namespace framework
