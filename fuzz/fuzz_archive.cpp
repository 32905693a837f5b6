// Arbitrary files as a packed client: locate the archive, open it, read every member.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/archive_locator.h"
#include "config/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* start = config::FindArchiveStart(data, size);
  if (start == nullptr || start >= data + size) return 0;
  config::ZipArchive archive;
  if (!archive.Open(start, static_cast<size_t>(data + size - start))) return 0;
  std::vector<uint8_t> content;
  for (const auto& member : archive.ListMembers()) archive.Extract(member.name, &content);
  return 0;
}
