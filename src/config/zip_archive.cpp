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

ZipArchive::ZipArchive() : m_impl(new Impl) {}

ZipArchive::~ZipArchive() {
  if (m_impl->file) unzClose(m_impl->file);
}

bool ZipArchive::Open(const uint8_t* data, size_t size) {
  if (m_impl->file) return false;
  m_impl->stream = MemoryFile::ReadOnly(data, size);
  zlib_filefunc64_def functions = MemoryFileFunctions(&m_impl->stream);
  m_impl->file = unzOpen2_64("", &functions);
  return m_impl->file != nullptr;
}

bool ZipArchive::IsOpen() const {
  return m_impl->file != nullptr;
}

bool ZipArchive::Extract(const std::string& name, std::vector<uint8_t>* content,
                         uint64_t maxBytes) {
  unz_file_info64 info;
  if (!m_impl->file || !m_impl->Locate(name, &info) || info.uncompressed_size > maxBytes)
    return false;
  if (m_impl->ReadCurrent(info.uncompressed_size, content)) return true;
  content->clear();
  content->shrink_to_fit();
  return false;
}

std::vector<ZipArchive::Member> ZipArchive::ListMembers() {
  std::vector<Member> members;
  if (!m_impl->file) return members;
  for (int rc = unzGoToFirstFile(m_impl->file); rc == UNZ_OK; rc = unzGoToNextFile(m_impl->file)) {
    // The name is read at its own length: minizip leaves a name that fills the buffer
    // without its terminating zero.
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(m_impl->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      break;
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(m_impl->file, &info, &name[0], name.size(), nullptr, 0, nullptr,
                                0) != UNZ_OK)
      break;
    members.push_back({name, info.uncompressed_size});
  }
  return members;
}

}  // namespace config
