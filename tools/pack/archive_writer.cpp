#include "archive_writer.h"

#include <minizip/zip.h>

#include <zlib.h>
#include <algorithm>
#include <cstring>

namespace pack {
namespace {

struct MemoryFile {
  std::vector<uint8_t>* bytes;
  uint64_t position;
};

voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int) {
  return opaque;
}

uLong ZCALLBACK ReadMemory(voidpf, voidpf handle, void* buffer, uLong count) {
  auto* file = static_cast<MemoryFile*>(handle);
  uint64_t left = file->bytes->size() - std::min<uint64_t>(file->position, file->bytes->size());
  count = static_cast<uLong>(std::min<uint64_t>(count, left));
  std::memcpy(buffer, file->bytes->data() + file->position, count);
  file->position += count;
  return count;
}

uLong ZCALLBACK WriteMemory(voidpf, voidpf handle, const void* buffer, uLong count) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (file->bytes->size() < file->position + count)
    file->bytes->resize(file->position + count);
  std::memcpy(file->bytes->data() + file->position, buffer, count);
  file->position += count;
  return count;
}

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf handle) {
  return static_cast<MemoryFile*>(handle)->position;
}

long ZCALLBACK SeekMemory(voidpf, voidpf handle, ZPOS64_T offset, int origin) {
  auto* file = static_cast<MemoryFile*>(handle);
  uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                  : origin == ZLIB_FILEFUNC_SEEK_CUR ? file->position
                                                     : file->bytes->size();
  file->position = base + offset;
  return 0;
}

int ZCALLBACK CloseMemory(voidpf, voidpf) {
  return 0;
}
int ZCALLBACK MemoryError(voidpf, voidpf) {
  return 0;
}

bool AddMember(zipFile zip, const ArchiveMember& member, Compression compression) {
  zip_fileinfo info{};
  const int method = compression == Compression::kDeflated ? Z_DEFLATED : 0;
  if (zipOpenNewFileInZip64(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            method, Z_BEST_COMPRESSION, 0) != ZIP_OK)
    return false;
  bool written = member.content.empty() ||
                 zipWriteInFileInZip(zip, member.content.data(),
                                     static_cast<unsigned>(member.content.size())) == ZIP_OK;
  return zipCloseFileInZip(zip) == ZIP_OK && written;
}

}  // namespace

bool WriteArchive(const std::vector<ArchiveMember>& members, Compression compression,
                  std::vector<uint8_t>* archive) {
  archive->clear();
  MemoryFile file{archive, 0};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenMemory;
  functions.zread_file = ReadMemory;
  functions.zwrite_file = WriteMemory;
  functions.ztell64_file = TellMemory;
  functions.zseek64_file = SeekMemory;
  functions.zclose_file = CloseMemory;
  functions.zerror_file = MemoryError;
  functions.opaque = &file;
  zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
  if (zip == nullptr)
    return false;
  bool ok = true;
  for (const ArchiveMember& member : members)
    ok = ok && AddMember(zip, member, compression);
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace pack
