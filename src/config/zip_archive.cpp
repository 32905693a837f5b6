#include "config/zip_archive.h"

#include <minizip/unzip.h>

#include "config/memory_io.h"

namespace config {

struct ZipArchive::Impl {
  MemoryFile stream;
  unzFile file = nullptr;

  bool Locate(const std::string& name, unz_file_info64* info) {
    return unzLocateFile(file, name.c_str(), 1) == UNZ_OK &&
           unzGetCurrentFileInfo64(file, info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
  }

  // Reads in chunks rather than trusting the recorded size up front, so a member that
  // claims gigabytes costs only what its data really holds.
  bool ReadCurrent(uint64_t size, std::vector<uint8_t>* content) {
    if (unzOpenCurrentFile(file) != UNZ_OK) return false;
    content->clear();
    uint8_t chunk[64 * 1024];
    int got;
    bool fits = true;
    while (fits && (got = unzReadCurrentFile(file, chunk, sizeof chunk)) > 0) {
      fits = content->size() + got <= size;
      if (fits) content->insert(content->end(), chunk, chunk + got);
    }
    // Closing checks the CRC once the whole member has been read.
    bool crcOk = unzCloseCurrentFile(file) == UNZ_OK;
    return fits && got == 0 && content->size() == size && crcOk;
  }
};

ZipArchive::ZipArchive() : impl_(new Impl) {}

ZipArchive::~ZipArchive() {
  if (impl_->file) unzClose(impl_->file);
}

bool ZipArchive::Open(const uint8_t* data, size_t size) {
  if (impl_->file) return false;
  impl_->stream = MemoryFile::ReadOnly(data, size);
  zlib_filefunc64_def functions = MemoryFileFunctions(&impl_->stream);
  impl_->file = unzOpen2_64("", &functions);
  return impl_->file != nullptr;
}

bool ZipArchive::IsOpen() const {
  return impl_->file != nullptr;
}

bool ZipArchive::Extract(const std::string& name, std::vector<uint8_t>* content,
                         uint64_t maxBytes) {
  unz_file_info64 info;
  if (!impl_->file || !impl_->Locate(name, &info) || info.uncompressed_size > maxBytes)
    return false;
  if (impl_->ReadCurrent(info.uncompressed_size, content)) return true;
  content->clear();
  content->shrink_to_fit();
  return false;
}

std::vector<ZipArchive::Member> ZipArchive::ListMembers() {
  std::vector<Member> members;
  if (!impl_->file) return members;
  for (int rc = unzGoToFirstFile(impl_->file); rc == UNZ_OK; rc = unzGoToNextFile(impl_->file)) {
    // The name is read at its own length: minizip leaves a name that fills the buffer
    // without its terminating zero.
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(impl_->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      break;
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(impl_->file, &info, &name[0], name.size(), nullptr, 0, nullptr,
                                0) != UNZ_OK)
      break;
    members.push_back({name, info.uncompressed_size});
  }
  return members;
}

}  // namespace config
