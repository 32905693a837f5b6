// Files named by UTF-8 paths on every platform.
#pragma once

#include <cstdio>
#include <string>

namespace base {

// std::fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);
bool RemoveFile(const std::string& path);
// Renames `from` to `to`, which must not exist on Windows.
bool RenameFile(const std::string& from, const std::string& to);

}  // namespace base
