/*
 * Builds a ZIP straight into the caller's vector: minizip does its file access through functions
 * backed by a MemoryFile. WriteArchive opens the ZIP, has AddMember write the entries in the order
 * given, and closes it.
 */
#include "archive_writer.h"

#include <minizip/zip.h>
#include <zlib.h>

#include "config/memory_io.h"

namespace pack {
namespace {

bool AddMember(zipFile zip, const ArchiveMember& member, Compression compression) {
  zip_fileinfo info{};
  const int method = compression == Compression::kDeflated ? Z_DEFLATED : 0;
  if (zipOpenNewFileInZip64(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            method, Z_BEST_COMPRESSION, 0) != ZIP_OK)
    return false;
  bool written = member.content.empty() ||
                 zipWriteInFileInZip(zip, member.content.data(),
                                     static_cast<unsigned>(member.content.size())) == ZIP_OK;
  // The close stands left of && so that the entry is closed even after a failed write.
  return zipCloseFileInZip(zip) == ZIP_OK && written;
}

}  // namespace

bool WriteArchive(const std::vector<ArchiveMember>& members, Compression compression,
                  std::vector<uint8_t>* archive) {
  archive->clear();
  config::MemoryFile file = config::MemoryFile::Growing(archive);
  zlib_filefunc64_def functions = config::MemoryFileFunctions(&file);
  zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const ArchiveMember& member : members) ok = ok && AddMember(zip, member, compression);
  // Runs after a failed member too, since zipClose also releases the handle; `ok` then still makes
  // the result false.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace pack
