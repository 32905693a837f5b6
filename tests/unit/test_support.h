// Fixtures shared by the unit tests: executables, archives and files built in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive_writer.h"

namespace testing_support {

using Bytes = std::vector<uint8_t>;

struct Section {
  uint32_t rawPointer;
  uint32_t rawSize;
};

// A minimal PE image: MZ header, NT headers with an optional header of `optionalHeaderSize`
// bytes (224 for PE32, 240 for PE32+), the given section table, padded with zeros to
// `imageSize` bytes.
Bytes MakePe(uint16_t optionalHeaderSize, const std::vector<Section>& sections, size_t imageSize);

Bytes MakeArchive(const std::vector<pack::ArchiveMember>& members,
                  pack::Compression compression = pack::Compression::kDeflated);
pack::ArchiveMember Member(const std::string& name, const std::string& text);

Bytes Concat(const Bytes& a, const Bytes& b);

// A file in the test's temporary folder, deleted when the object goes away.
class TempFile {
 public:
  TempFile(const std::string& name, const Bytes& content);
  ~TempFile();
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

std::string TempFolder();
Bytes ReadFileBytes(const std::string& path);

}  // namespace testing_support

namespace testing_support {

// Encodes a PNG of 8-bit RGB (channels 3) or RGBA (channels 4) rows, top-down.
Bytes MakePng(int width, int height, int channels, const Bytes& pixels);

}  // namespace testing_support
