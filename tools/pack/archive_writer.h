// Builds a ZIP archive in memory, the way the packaging tool appends it to a client.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct ArchiveMember {
  std::string name;
  std::vector<uint8_t> content;
};

enum class Compression { kStored, kDeflated };

// False only when the ZIP writer itself fails.
bool WriteArchive(const std::vector<ArchiveMember>& members, Compression compression,
                  std::vector<uint8_t>* archive);

}  // namespace pack
