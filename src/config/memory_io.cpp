/*
 * Lets minizip treat memory as a file by handing it a table of callbacks. The MemoryFile travels
 * as the opaque pointer, Open returns it as the stream handle, and the callbacks that move data
 * find the block or buffer through it. Reads, writes and seeks share its one position, so a
 * MemoryFile serves one open stream at a time.
 */
#include "config/memory_io.h"

#include <algorithm>
#include <cstring>

namespace config {
namespace {

const uint8_t* Data(const MemoryFile& file) {
  return file.buffer ? file.buffer->data() : file.block;
}

uint64_t Size(const MemoryFile& file) {
  return file.buffer ? file.buffer->size() : file.blockSize;
}

voidpf ZCALLBACK Open(voidpf opaque, const void*, int) {
  static_cast<MemoryFile*>(opaque)->position = 0;
  return opaque;
}

uLong ZCALLBACK Read(voidpf, voidpf handle, void* target, uLong count) {
  auto* file = static_cast<MemoryFile*>(handle);
  // Clamping the position keeps the unsigned subtraction from wrapping. At 90 of 100 bytes a
  // request for 64 returns 10.
  const uint64_t left = Size(*file) - std::min(file->position, Size(*file));
  count = static_cast<uLong>(std::min<uint64_t>(count, left));
  if (count) std::memcpy(target, Data(*file) + file->position, count);
  file->position += count;
  return count;
}

uLong ZCALLBACK Write(voidpf, voidpf handle, const void* source, uLong count) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (file->buffer == nullptr) return 0;
  // Grows the buffer but never shrinks it: 4 bytes written at position 2 of 10 overwrite in place
  // and leave the size at 10.
  if (file->buffer->size() < file->position + count) file->buffer->resize(file->position + count);
  std::memcpy(file->buffer->data() + file->position, source, count);
  file->position += count;
  return count;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf handle) {
  return static_cast<MemoryFile*>(handle)->position;
}

long ZCALLBACK Seek(voidpf, voidpf handle, ZPOS64_T offset, int origin) {
  auto* file = static_cast<MemoryFile*>(handle);
  const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                        : origin == ZLIB_FILEFUNC_SEEK_CUR ? file->position
                                                           : Size(*file);
  // The end itself can be reached, but nothing past it: from 90 of 100 bytes, 10 ahead works and
  // 11 fails with the position unchanged.
  if (offset > Size(*file) - std::min(base, Size(*file))) return -1;
  file->position = base + offset;
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf) {
  return 0;
}
int ZCALLBACK Error(voidpf, voidpf) {
  return 0;
}

}  // namespace

zlib_filefunc64_def MemoryFileFunctions(MemoryFile* file) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = Open;
  functions.zread_file = Read;
  functions.zwrite_file = Write;
  functions.ztell64_file = Tell;
  functions.zseek64_file = Seek;
  functions.zclose_file = Close;
  functions.zerror_file = Error;
  functions.opaque = file;
  return functions;
}

}  // namespace config
