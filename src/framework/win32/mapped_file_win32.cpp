#include <windows.h>

#include "base/text.h"
#include "framework/mapped_file.h"

namespace framework {

struct MappedFile::Handles {
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE mapping = nullptr;
  const void* view = nullptr;
};

MappedFile::MappedFile() : handles_(new Handles) {}

MappedFile::~MappedFile() {
  if (handles_->view) UnmapViewOfFile(handles_->view);
  if (handles_->mapping) CloseHandle(handles_->mapping);
  if (handles_->file != INVALID_HANDLE_VALUE) CloseHandle(handles_->file);
}

MappedFile::Result MappedFile::Open(const std::string& path) {
  const char16_t* widePath = base::WidenText(path.c_str(), false);
  if (widePath == nullptr) return Result::kOpenFailed;
  handles_->file = CreateFileW(reinterpret_cast<const wchar_t*>(widePath), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handles_->file == INVALID_HANDLE_VALUE) return Result::kOpenFailed;
  size_ = GetFileSize(handles_->file, nullptr);
  handles_->mapping = CreateFileMappingW(handles_->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (handles_->mapping == nullptr) return Result::kMappingFailed;
  handles_->view = MapViewOfFile(handles_->mapping, FILE_MAP_READ, 0, 0, 0);
  if (handles_->view == nullptr) return Result::kViewFailed;
  data_ = static_cast<const uint8_t*>(handles_->view);
  return Result::kOk;
}

}  // namespace framework
