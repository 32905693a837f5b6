// Text helpers shared by every layer: conversions between the client's 8-bit texts and UTF-16,
// C-runtime-exact number parsing and bounded copies into fixed fields.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace base {

// Units of the shared buffer behind WidenText, terminator included.
constexpr size_t kWidenBufferUnits = 512;

// Converts a NUL-terminated 8-bit text to UTF-16: as UTF-8 when `utf8` is set, otherwise in
// the system ANSI code page. The result lives in one shared buffer that the next call
// overwrites; a text that needs more than kWidenBufferUnits units gives nullptr.
const char16_t* WidenText(const char* text, bool utf8);

// UTF-8 to UTF-16; malformed sequences become U+FFFD, as the Windows converter does.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

// The system ANSI code page (UTF-8 on Linux).
std::u16string AnsiToUtf16(const std::string& text);
std::string Utf16ToAnsi(const std::u16string& text);

// The lines of a text, split at LF with a CR before it dropped.
std::vector<std::string> SplitLines(const std::string& text);

// A JSON string literal of UTF-8 text; malformed bytes become U+FFFD.
std::string JsonQuote(const std::string& text);
// A JSON array of string literals, as JsonQuote writes them.
std::string JsonStringArray(const std::vector<std::string>& texts);
std::string JsonStringArray(const std::vector<std::u16string>& texts);

// The text with each control character (below 0x20, and 0x7F) and each byte that is no UTF-8
// written as \xHH, and the C1 controls and bidirectional marks as \uHHHH, so that it goes to a
// terminal or a line-based file as one line that reads as it is.
std::string EscapeControls(const std::string& text);

// At most `bytes` bytes of the UTF-8 `text`, cut where a character begins.
std::string Utf8Prefix(const std::string& text, size_t bytes);

// An http or https address (the scheme in any letter case): what may be handed to the desktop's
// browser, or loaded again.
bool IsWebLink(const std::string& url);

// A web address with the bytes of every non-ASCII character after its host percent-encoded,
// as browsers send them (UTF-8); the host is left for the engine to spell in ASCII. Any other
// address comes back as it is.
std::string EncodeWebAddress(const std::string& url);

// What an operator's link button may hand to the desktop: a web address or a mailto: address.
bool IsConfiguredLink(const std::string& url);

// atoi: leading white space, one sign, decimal digits up to the first other character;
// no digits gives 0, overflow saturates at INT_MAX / INT_MIN.
int ParseInt(const char* text);

// Copies the UTF-8 `source` into a field of `capacity` bytes (terminator included), cutting it
// to at most capacity - 1 bytes where a character begins. Returns false when the text was cut.
bool CopyBounded(char* field, size_t capacity, const char* source);

}  // namespace base
