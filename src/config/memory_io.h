// minizip file functions over memory: a read-only block read in place, or a growing buffer
// that the ZIP writer fills.
#pragma once

#include <minizip/ioapi.h>

#include <cstdint>
#include <vector>

namespace config {

struct MemoryFile {
  // Exactly one of the two is set.
  const uint8_t* block = nullptr;
  std::vector<uint8_t>* buffer = nullptr;
  uint64_t blockSize = 0;
  uint64_t position = 0;

  static MemoryFile ReadOnly(const uint8_t* data, size_t size) { return {data, nullptr, size, 0}; }
  static MemoryFile Growing(std::vector<uint8_t>* bytes) { return {nullptr, bytes, 0, 0}; }
};

// Functions that minizip calls with `file` as the open file; `file` must outlive their use.
zlib_filefunc64_def MemoryFileFunctions(MemoryFile* file);

}  // namespace config
