// A whole file mapped read-only into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace framework {

class MappedFile {
 public:
  enum class Result { kOk, kOpenFailed, kMappingFailed, kViewFailed };

  MappedFile();
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // `path` is an 8-bit text in the system ANSI code page.
  Result Open(const std::string& path);

  const uint8_t* data() const { return m_data; }
  // The low 32 bits of the file size, as the Windows file size query reports it.
  uint32_t size() const { return m_size; }

  // Gives back the memory that the bytes at [offset, offset + length) take in this process;
  // they read the same when touched again.
  void Forget(size_t offset, size_t length);

 private:
  struct Handles;
  std::unique_ptr<Handles> m_handles;
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
};

}  // namespace framework
