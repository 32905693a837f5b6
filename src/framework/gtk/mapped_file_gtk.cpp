#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/mapped_file.h"

namespace framework {

struct MappedFile::Handles {
  int fd = -1;
  void* view = MAP_FAILED;
  size_t length = 0;
};

MappedFile::MappedFile() : handles_(new Handles) {}

MappedFile::~MappedFile() {
  if (handles_->view != MAP_FAILED) munmap(handles_->view, handles_->length);
  if (handles_->fd >= 0) close(handles_->fd);
}

MappedFile::Result MappedFile::Open(const std::string& path) {
  handles_->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handles_->fd < 0) return Result::kOpenFailed;
  struct stat info;
  // An empty file can't be mapped, as on Windows.
  if (fstat(handles_->fd, &info) != 0 || info.st_size == 0) return Result::kMappingFailed;
  handles_->length = static_cast<size_t>(info.st_size);
  handles_->view = mmap(nullptr, handles_->length, PROT_READ, MAP_PRIVATE, handles_->fd, 0);
  if (handles_->view == MAP_FAILED) return Result::kViewFailed;
  data_ = static_cast<const uint8_t*>(handles_->view);
  size_ = static_cast<uint32_t>(handles_->length);
  return Result::kOk;
}

}  // namespace framework
