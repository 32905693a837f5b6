#include <windows.h>

#include "base/wide.h"
#include "framework/mapped_file.h"

namespace framework {

struct MappedFile::Handles {
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE mapping = nullptr;
  const void* view = nullptr;
};

MappedFile::MappedFile() : m_handles(new Handles) {}

// Releases in the reverse order of Open, skipping what still holds its initial value.
MappedFile::~MappedFile() {
  if (m_handles->view) UnmapViewOfFile(m_handles->view);
  if (m_handles->mapping) CloseHandle(m_handles->mapping);
  if (m_handles->file != INVALID_HANDLE_VALUE) CloseHandle(m_handles->file);
}

MappedFile::Result MappedFile::Open(const std::string& path) {
  m_handles->file = CreateFileW(base::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (m_handles->file == INVALID_HANDLE_VALUE) return Result::kOpenFailed;
  m_size = GetFileSize(m_handles->file, nullptr);
  // Zero for both size halves means the file's current length; an empty file cannot be mapped and
  // ends as kMappingFailed.
  m_handles->mapping = CreateFileMappingW(m_handles->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (m_handles->mapping == nullptr) return Result::kMappingFailed;
  m_handles->view = MapViewOfFile(m_handles->mapping, FILE_MAP_READ, 0, 0, 0);
  if (m_handles->view == nullptr) return Result::kViewFailed;
  m_data = static_cast<const uint8_t*>(m_handles->view);
  return Result::kOk;
}

void MappedFile::Forget(size_t offset, size_t length) {
  if (m_data == nullptr || offset >= m_size) return;
  const size_t end = offset + length < m_size ? offset + length : m_size;
  // On pages that aren't locked, this takes them out of the working set.
  VirtualUnlock(const_cast<uint8_t*>(m_data) + offset, end - offset);
}

}  // namespace framework
