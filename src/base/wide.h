// Windows' wide texts for the client's UTF-8 ones. Paths and addresses stay UTF-8 inside the
// client and are widened where they reach the system: the 8-bit calls read the system code
// page, which can't spell every folder a player installs into.
#pragma once

#include <string>

#include "base/text.h"

namespace base {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

inline std::wstring Wide(const std::string& utf8) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string FromWide(const wchar_t* wide, size_t length) {
  return Utf16ToUtf8(std::u16string(wide, wide + length));
}

// A NUL-terminated wide text, as the system fills fixed buffers.
inline std::string FromWide(const wchar_t* wide) {
  return FromWide(wide, std::char_traits<wchar_t>::length(wide));
}

}  // namespace base
