#include "config/zip_archive.h"

#include <minizip/unzip.h>

#include <cstring>

namespace config {
namespace {

// A memory block seen by minizip as a seekable read-only file.
struct MemoryStream {
  const uint8_t* data;
  uint64_t size;
  uint64_t position;
};

voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int) {
  auto* stream = static_cast<MemoryStream*>(opaque);
  stream->position = 0;
  return stream;
}

uLong ZCALLBACK ReadStream(voidpf, voidpf handle, void* buffer, uLong count) {
  auto* stream = static_cast<MemoryStream*>(handle);
  uint64_t left = stream->size - stream->position;
  if (count > left)
    count = static_cast<uLong>(left);
  std::memcpy(buffer, stream->data + stream->position, count);
  stream->position += count;
  return count;
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf handle) {
  return static_cast<MemoryStream*>(handle)->position;
}

long ZCALLBACK SeekStream(voidpf, voidpf handle, ZPOS64_T offset, int origin) {
  auto* stream = static_cast<MemoryStream*>(handle);
  uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                  : origin == ZLIB_FILEFUNC_SEEK_CUR ? stream->position
                                                     : stream->size;
  if (offset > stream->size - base)
    return -1;
  stream->position = base + offset;
  return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf) {
  return 0;
}
int ZCALLBACK StreamError(voidpf, voidpf) {
  return 0;
}

}  // namespace

struct ZipArchive::Impl {
  MemoryStream stream{};
  unzFile file = nullptr;

  bool Locate(const std::string& name, unz_file_info64* info) {
    return unzLocateFile(file, name.c_str(), 1) == UNZ_OK &&
           unzGetCurrentFileInfo64(file, info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
  }

  // Reads in chunks rather than trusting the recorded size up front, so a member that
  // claims gigabytes costs only what its data really holds.
  bool ReadCurrent(uint64_t size, std::vector<uint8_t>* content) {
    if (unzOpenCurrentFile(file) != UNZ_OK)
      return false;
    content->clear();
    uint8_t chunk[64 * 1024];
    int got;
    bool fits = true;
    while (fits && (got = unzReadCurrentFile(file, chunk, sizeof chunk)) > 0) {
      fits = content->size() + got <= size;
      if (fits)
        content->insert(content->end(), chunk, chunk + got);
    }
    // Closing checks the CRC once the whole member has been read.
    bool crcOk = unzCloseCurrentFile(file) == UNZ_OK;
    return fits && got == 0 && content->size() == size && crcOk;
  }
};

ZipArchive::ZipArchive() : impl_(new Impl) {}

ZipArchive::~ZipArchive() {
  if (impl_->file)
    unzClose(impl_->file);
}

bool ZipArchive::Open(const uint8_t* data, size_t size) {
  if (impl_->file)
    return false;
  impl_->stream = MemoryStream{data, size, 0};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenStream;
  functions.zread_file = ReadStream;
  functions.zwrite_file = WriteStream;
  functions.ztell64_file = TellStream;
  functions.zseek64_file = SeekStream;
  functions.zclose_file = CloseStream;
  functions.zerror_file = StreamError;
  functions.opaque = &impl_->stream;
  impl_->file = unzOpen2_64("", &functions);
  return impl_->file != nullptr;
}

bool ZipArchive::IsOpen() const {
  return impl_->file != nullptr;
}

bool ZipArchive::Extract(const std::string& name, std::vector<uint8_t>* content) {
  unz_file_info64 info;
  if (!impl_->file || !impl_->Locate(name, &info))
    return false;
  if (impl_->ReadCurrent(info.uncompressed_size, content))
    return true;
  content->clear();
  content->shrink_to_fit();
  return false;
}

std::vector<ZipArchive::Member> ZipArchive::ListMembers() {
  std::vector<Member> members;
  if (!impl_->file)
    return members;
  for (int rc = unzGoToFirstFile(impl_->file); rc == UNZ_OK; rc = unzGoToNextFile(impl_->file)) {
    unz_file_info64 info;
    char name[1024];
    if (unzGetCurrentFileInfo64(impl_->file, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
      break;
    members.push_back({name, info.uncompressed_size});
  }
  return members;
}

}  // namespace config
