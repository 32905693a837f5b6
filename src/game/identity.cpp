/*
 * Builds the identity text from values the caller supplies; the functions keep no state and do no
 * lookups themselves.
 */
#include "game/identity.h"

#include <cstdio>

namespace game {

std::string FormatAdapterAddress(const std::array<uint8_t, 6>& bytes) {
  // Six pairs of digits and five dashes make 17 characters, plus the terminating zero.
  char text[18];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", bytes[0], bytes[1], bytes[2],
                bytes[3], bytes[4], bytes[5]);
  return text;
}

bool ExtractBracketedAddress(const std::vector<std::string>& lines, std::string* address) {
  for (const std::string& line : lines) {
    const size_t open = line.find('['), close = line.find(']');
    if (open == std::string::npos || close == std::string::npos) continue;
    // Signed, because a "]" before the "[" gives a negative count: "a]b[" has 1 - 3 - 1 = -3.
    const long long count = static_cast<long long>(close) - static_cast<long long>(open) - 1;
    *address = count > 0 ? line.substr(open + 1, count) : std::string();
    return true;
  }
  return false;
}

std::string IdentityRecord(const std::string& adapter, const std::string& publicAddress,
                           const std::string& from) {
  return adapter + "," + publicAddress + "," + from;
}

}  // namespace game
