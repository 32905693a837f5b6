// Where the appended archive begins inside the client's own executable file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace config {

// The first byte after the executable image: for PE files the end of the raw data of the
// section table's last entry, for ELF files the end of its last section or of the section
// header table, whichever is later. An image that claims to end past the file gives the
// file's end (nothing appended); nullptr when the headers can't be read.
const uint8_t* FindArchiveStart(const uint8_t* view, size_t size);

}  // namespace config
