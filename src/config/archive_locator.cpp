#include "config/archive_locator.h"

#include <algorithm>

namespace config {
namespace {

// Bounds-checked little-endian reads; a read past the end yields false.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  bool Read(uint64_t offset, int bytes, uint64_t* value) const {
    if (offset > m_size || m_size - offset < static_cast<uint64_t>(bytes)) return false;
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | m_data[offset + i];
    *value = v;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

constexpr uint64_t kPeSectionEntrySize = 40;

// The section table starts after the 4-byte signature, the 20-byte file header and the
// optional header, whose size the file header states (224 for PE32, 240 for PE32+).
// kUnreadable when the headers can't be read.
constexpr size_t kUnreadable = static_cast<size_t>(-1);

// A last section without raw data ends at 0: the whole file is then taken as the archive.
size_t PeImageEnd(const Reader& file) {
  uint64_t ntHeaders, sections, optionalSize, rawSize, rawPointer;
  if (!file.Read(0x3C, 4, &ntHeaders) || !file.Read(ntHeaders + 6, 2, &sections) ||
      !file.Read(ntHeaders + 20, 2, &optionalSize) || sections == 0)
    return kUnreadable;
  uint64_t lastEntry = ntHeaders + 24 + optionalSize + kPeSectionEntrySize * (sections - 1);
  if (!file.Read(lastEntry + 16, 4, &rawSize) || !file.Read(lastEntry + 20, 4, &rawPointer))
    return kUnreadable;
  return static_cast<size_t>(rawPointer + rawSize);
}

size_t ElfImageEnd(const Reader& file) {
  uint64_t elfClass;
  if (!file.Read(4, 1, &elfClass) || (elfClass != 1 && elfClass != 2)) return kUnreadable;
  const bool is64 = elfClass == 2;
  const int word = is64 ? 8 : 4;
  uint64_t sectionTable, entrySize, count;
  if (!file.Read(is64 ? 0x28 : 0x20, word, &sectionTable) ||
      !file.Read(is64 ? 0x3A : 0x2E, 2, &entrySize) || !file.Read(is64 ? 0x3C : 0x30, 2, &count))
    return kUnreadable;
  uint64_t end = sectionTable + entrySize * count;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t entry = sectionTable + i * entrySize;
    uint64_t type, offset, size;
    if (!file.Read(entry + 4, 4, &type) ||
        !file.Read(entry + (is64 ? 0x18 : 0x10), word, &offset) ||
        !file.Read(entry + (is64 ? 0x20 : 0x14), word, &size))
      return kUnreadable;
    constexpr uint64_t kNoBits = 8;  // occupies no file space
    if (type != kNoBits) end = std::max(end, offset + size);
  }
  return static_cast<size_t>(end);
}

size_t ImageEnd(const uint8_t* view, size_t size) {
  if (view == nullptr || size < 4) return kUnreadable;
  Reader file(view, size);
  if (view[0] == 'M' && view[1] == 'Z') return PeImageEnd(file);
  if (view[0] == 0x7F && view[1] == 'E' && view[2] == 'L' && view[3] == 'F')
    return ElfImageEnd(file);
  return kUnreadable;
}

}  // namespace

const uint8_t* FindArchiveStart(const uint8_t* view, size_t size) {
  const size_t end = ImageEnd(view, size);
  return end != kUnreadable ? view + std::min(end, size) : nullptr;
}

}  // namespace config
