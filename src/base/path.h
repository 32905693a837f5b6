// File paths as text, with either slash: the parts the client names things after.
#pragma once

#include <string>

namespace base {

// What follows the last "/" or "\"; the whole path when there is none.
std::string FileNameOf(const std::string& path);

// What precedes the last of `separators`; "." when there is none. A Linux file name may hold a
// "\", so paths known to be Linux ones are cut at "/" alone.
std::string FolderOf(const std::string& path, const char* separators = "/\\");

// A file name without its extension (from its last "."); the whole name when it has none.
std::string StemOf(const std::string& fileName);

}  // namespace base
