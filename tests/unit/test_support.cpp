/*
 * Builds test inputs byte by byte: PE images, archives and PNG pictures in memory, and short-lived
 * files on disk. Each maker returns its own vector, so a test may change the bytes without
 * touching another test's input. TempFile writes through the same folder lookup that tests call
 * themselves, so both agree on where a file lies. Failures aren't reported here: a file that can't
 * be opened shows up only as missing or empty bytes in the test.
 */
#include "test_support.h"

#include <cstdio>
#include <cstdlib>

#include "base/file.h"
#include "framework/file_system.h"

namespace testing_support {
namespace {

// Writes the low `width` bytes of the value, lowest first: 0x80 with width 4 becomes 80 00 00 00.
// Nothing checks the range, so offset + width must lie within the buffer.
void Put(Bytes& bytes, size_t offset, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// `imageSize` must cover the headers and the section table: with a 224-byte optional header and
// one section that is 0x80 + 24 + 224 + 40 = 416 bytes.
Bytes MakePe(uint16_t optionalHeaderSize, const std::vector<Section>& sections, size_t imageSize) {
  const size_t ntHeaders = 0x80;
  Bytes image(imageSize, 0);
  image[0] = 'M';
  image[1] = 'Z';
  Put(image, 0x3C, ntHeaders, 4);
  image[ntHeaders] = 'P';
  image[ntHeaders + 1] = 'E';
  Put(image, ntHeaders + 6, sections.size(), 2);
  Put(image, ntHeaders + 20, optionalHeaderSize, 2);
  Put(image, ntHeaders + 24, optionalHeaderSize == 240 ? 0x20B : 0x10B, 2);
  // The table follows the 4-byte signature, the 20-byte file header and the optional header.
  size_t entry = ntHeaders + 24 + optionalHeaderSize;
  for (const Section& section : sections) {
    Put(image, entry + 16, section.rawSize, 4);
    Put(image, entry + 20, section.rawPointer, 4);
    entry += 40;
  }
  return image;
}

Bytes MakeArchive(const std::vector<pack::ArchiveMember>& members, pack::Compression compression) {
  Bytes archive;
  pack::WriteArchive(members, compression, &archive);
  return archive;
}

pack::ArchiveMember Member(const std::string& name, const std::string& text) {
  return {name, Bytes(text.begin(), text.end())};
}

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes joined(a);
  joined.insert(joined.end(), b.begin(), b.end());
  return joined;
}

std::string TempFolder() {
  // TEMP first: under wine TMPDIR still holds the Linux path of the caller.
  for (const char* variable : {"TEST_TMPDIR", "TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset, and the next one is tried.
    if (value && *value) return value;
  }
  return "/tmp";
}

TempFile::TempFile(const std::string& name, const Bytes& content)
    : m_path(TempFolder() + framework::kPathSeparator + name) {
  if (std::FILE* out = base::OpenFile(m_path, "wb")) {
    if (!content.empty()) std::fwrite(content.data(), 1, content.size(), out);
    std::fclose(out);
  }
}

TempFile::~TempFile() {
  base::RemoveFile(m_path);
}

Bytes ReadFileBytes(const std::string& path) {
  Bytes bytes;
  std::FILE* in = base::OpenFile(path, "rb");
  // A file that can't be opened gives the same empty result as an empty file.
  if (in == nullptr) return bytes;
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(in);
  return bytes;
}

}  // namespace testing_support

#include <zlib.h>

namespace testing_support {
namespace {

void PutBigEndian(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  // The checksum covers the type and the data but not the length before them.
  PutBigEndian(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

}  // namespace

// `pixels` must hold width * height * channels bytes, as rows are copied without a check.
Bytes MakePng(int width, int height, int channels, const Bytes& pixels) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  PutChunk(png, "IHDR", header);
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    auto row = pixels.begin() + static_cast<size_t>(y) * width * channels;
    raw.insert(raw.end(), row, row + width * channels);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  // `packedSize` goes in as the room available and comes back as the bytes used, hence the resize
  // below.
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace testing_support
