// The system ANSI code page through the Windows converters.
#include <windows.h>

#include "base/text.h"

namespace base {

// Converts in two passes: the first, without a buffer, only answers the length, and the second
// fills a string of that size. The length is passed in, so no terminator is counted.
std::u16string AnsiToUtf16(const std::string& text) {
  // The Windows converters treat a length of zero as an error.
  if (text.empty()) return {};
  int units =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(units, u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                      reinterpret_cast<wchar_t*>(&out[0]), units);
  return out;
}

// A character the code page lacks becomes the system's default character, so the way back may not
// restore the text.
std::string Utf16ToAnsi(const std::u16string& text) {
  if (text.empty()) return {};
  auto wide = reinterpret_cast<const wchar_t*>(text.data());
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), nullptr, 0,
                                  nullptr, nullptr);
  std::string out(bytes, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), &out[0], bytes, nullptr,
                      nullptr);
  return out;
}

}  // namespace base
