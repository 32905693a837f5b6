#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "framework/mapped_file.h"

namespace framework {

// The initial values mean "not held", so the destructor releases just what Open obtained, even
// when it failed halfway.
struct MappedFile::Handles {
  int fd = -1;
  // mmap reports failure with MAP_FAILED, not null.
  void* view = MAP_FAILED;
  size_t length = 0;
};

MappedFile::MappedFile() : m_handles(new Handles) {}

MappedFile::~MappedFile() {
  if (m_handles->view != MAP_FAILED) munmap(m_handles->view, m_handles->length);
  if (m_handles->fd >= 0) close(m_handles->fd);
}

MappedFile::Result MappedFile::Open(const std::string& path) {
  m_handles->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_handles->fd < 0) return Result::kOpenFailed;
  struct stat info;
  // An empty file can't be mapped, as on Windows.
  if (fstat(m_handles->fd, &info) != 0 || info.st_size == 0) return Result::kMappingFailed;
  m_handles->length = static_cast<size_t>(info.st_size);
  // The data pointer and size are set only once this has succeeded.
  m_handles->view = mmap(nullptr, m_handles->length, PROT_READ, MAP_PRIVATE, m_handles->fd, 0);
  if (m_handles->view == MAP_FAILED) return Result::kViewFailed;
  m_data = static_cast<const uint8_t*>(m_handles->view);
  m_size = static_cast<uint32_t>(m_handles->length);
  return Result::kOk;
}

void MappedFile::Forget(size_t offset, size_t length) {
  if (m_data == nullptr || offset >= m_size) return;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t first = offset / page * page;
  const size_t end = std::min<size_t>(m_size, offset + length);
  // Unwritten pages of a private file mapping come back from the file.
  madvise(const_cast<uint8_t*>(m_data) + first, end - first, MADV_DONTNEED);
}

}  // namespace framework
