// The machine identity record the page can ask for: adapter address, public address, from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Six bytes as "xx-xx-xx-xx-xx-xx", lower-case hexadecimal.
std::string FormatAdapterAddress(const std::array<uint8_t, 6>& bytes);

// The text between the first "[" and the first "]" of the first line holding both; false when
// no line does. "]" before "[" gives the empty text.
bool ExtractBracketedAddress(const std::vector<std::string>& lines, std::string* address);

// "adapter,public,from".
std::string IdentityRecord(const std::string& adapter, const std::string& publicAddress,
                           const std::string& from);

}  // namespace game
