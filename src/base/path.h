// File paths as text, with either slash: the parts the client names things after.
#pragma once

#include <string>

namespace base {

// What follows the last "/" or "\"; the whole path when there is none.
std::string FileNameOf(const std::string& path);

// What precedes the last "/" or "\"; "." when there is none.
std::string FolderOf(const std::string& path);

// A file name without its extension (from its last "."); the whole name when it has none.
std::string StemOf(const std::string& fileName);

}  // namespace base
