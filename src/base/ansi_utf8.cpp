// On Linux the system's 8-bit code page is UTF-8.
#include "base/text.h"

namespace base {

std::u16string AnsiToUtf16(const std::string& text) {
  return Utf8ToUtf16(text);
}
std::string Utf16ToAnsi(const std::u16string& text) {
  return Utf16ToUtf8(text);
}

}  // namespace base
