// Read-only ZIP archive over a block of memory, read in place through minizip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace config {

class ZipArchive {
 public:
  struct Member {
    std::string name;
    uint64_t size;
  };

  ZipArchive();
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The block must outlive the archive; nothing is copied.
  bool Open(const uint8_t* data, size_t size);
  bool IsOpen() const;

  // Finds `name` (exact bytes, case-sensitive, first match in central-directory order) and
  // extracts it whole. Fails like a missing member when the data is damaged (bad deflate
  // stream, CRC mismatch, a size that doesn't match), and when the member is larger than
  // `maxBytes`, before anything is read.
  bool Extract(const std::string& name, std::vector<uint8_t>* content,
               uint64_t maxBytes = UINT64_MAX);

  std::vector<Member> ListMembers();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace config
