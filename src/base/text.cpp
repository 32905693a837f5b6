/*
 * Converts, cuts, escapes and parses text. The UTF conversions go code point by code point through
 * DecodeUtf8 and AppendUtf8, and JsonQuote runs its input through both directions so that
 * malformed bytes are replaced. EscapeControls uses a separate decoder, Utf8Sequence, which
 * reports a bad sequence instead of replacing it, so that the exact byte can be shown. Apart from
 * WidenText with its static buffer, the functions keep no changing state between calls.
 */
#include "base/text.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence starting at text[i]; advances i past what it consumed.
char32_t DecodeUtf8(const std::string& text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  // The smallest code point that needs this many bytes; a lower result is an overlong form, such
  // as C0 80 for 0, and is refused below.
  char32_t min;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence isn't consumed, so it is decoded afresh next: E2 82 41
    // gives U+FFFD and then "A".
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = DecodeUtf8(text, i);
    if (cp >= 0x10000) {
      // Splits the 20 bits left after the subtraction into a surrogate pair: U+1F600 leaves
      // 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high half counts only with a low half after it, and `++i` then consumes both; a half on
    // its own becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

const char16_t* WidenText(const char* text, bool utf8) {
  static char16_t buffer[kWidenBufferUnits];
  if (text == nullptr) return nullptr;
  std::u16string wide = utf8 ? Utf8ToUtf16(text) : AnsiToUtf16(text);
  // The terminator needs a unit too, so the longest text that fits has 511 units; a refused text
  // leaves the buffer as it was.
  if (wide.size() + 1 > kWidenBufferUnits) return nullptr;
  std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
  return buffer;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final LF adds no empty line, but one in the middle does: "a\r\n\nb\n" gives "a", "" and "b".
  // An empty text gives no lines.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string JsonQuote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : Utf16ToUtf8(Utf8ToUtf16(text))) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string JsonStringArray(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (const std::string& text : texts) out += (out.size() > 1 ? "," : "") + JsonQuote(text);
  return out + "]";
}

std::string JsonStringArray(const std::vector<std::u16string>& texts) {
  std::vector<std::string> utf8;
  for (const std::u16string& text : texts) utf8.push_back(Utf16ToUtf8(text));
  return JsonStringArray(utf8);
}

int ParseInt(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Stops before the value can overflow, yet lets INT_MAX + 1 through, because "-2147483648" is
    // INT_MIN exactly; without a minus the clamp below gives INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// A null source counts as an empty text and fits; a capacity of 0 writes nothing, not even a
// terminator.
bool CopyBounded(char* field, size_t capacity, const char* source) {
  if (capacity == 0) return false;
  size_t length = source ? std::strlen(source) : 0;
  bool fits = length < capacity;
  // Takes `capacity` bytes, one more than may be kept, because Utf8Prefix must see the first
  // dropped byte to tell whether it continues a character. With capacity 5, "ab€d" is cut to "ab",
  // as the three bytes of "€" would leave no room for the terminator.
  if (!fits) length = Utf8Prefix(std::string(source, capacity), capacity - 1).size();
  if (length) std::memcpy(field, source, length);
  field[length] = '\0';
  return fits;
}

std::string Utf8Prefix(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[cut] is the first byte dropped; while it is a continuation byte, the cut falls inside a
  // character and moves back towards its lead.
  size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

namespace {

// The length of the UTF-8 sequence at `at` and its code point; 0 when it isn't one.
size_t Utf8Sequence(const std::string& text, size_t at, uint32_t* code) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0x80                    ? 1
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                        : lead >= 0xE0 && lead < 0xF0  ? 3
                        : lead >= 0xC2 && lead < 0xE0  ? 2
                                                       : 0;
  if (length == 0 || at + length > text.size()) return 0;
  *code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    *code = (*code << 6) | (next & 0x3F);
  }
  // Indexed by length. The lead bytes already exclude C0, C1 and F5 up, but E0 80 80 or F4 90 80
  // 80 still get here with a value out of range.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (*code < least[length] || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return 0;
  return length;
}

// Characters that would change how a line reads: controls, and the marks that reorder text.
bool Disturbs(uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E ||
         code == 0x200F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string EscapeControls(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    const size_t length = Utf8Sequence(text, at, &code);
    char escaped[12];
    if (length == 0) {  // a byte of no character
      // Only this byte is escaped and decoding resumes at the next one, so a damaged sequence
      // can't swallow the text after it.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
      out += escaped;
      ++at;
      continue;
    }
    if (Disturbs(code)) {
      std::snprintf(escaped, sizeof escaped, code < 0x80 ? "\\x%02X" : "\\u%04X",
                    static_cast<unsigned>(code));
      out += escaped;
    } else {
      out.append(text, at, length);
    }
    at += length;
  }
  return out;
}

bool IsWebLink(const std::string& url) {
  std::string scheme = url.substr(0, 8);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0;
}

std::string EncodeWebAddress(const std::string& url) {
  if (!IsWebLink(url)) return url;
  // IsWebLink has made sure that "://" is there. Starting after it keeps its slashes from being
  // taken for the end of the host.
  const size_t afterHost = url.find_first_of("/?#", url.find("://") + 3);
  if (afterHost == std::string::npos) return url;
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = url.substr(0, afterHost);
  for (size_t i = afterHost; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    // ASCII goes through untouched, "%" included, so encoding twice changes nothing; "é" becomes
    // %C3%A9.
    if (c < 0x80) {
      out += url[i];
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

bool IsConfiguredLink(const std::string& url) {
  std::string scheme = url.substr(0, 7);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return IsWebLink(url) || (scheme == "mailto:" && url.size() > 7);
}

}  // namespace base
