// Paths and files of the running process. Paths are 8-bit texts in the system ANSI code page.
#pragma once

#include <string>

namespace framework {

// Separator of path components on this platform.
extern const char kPathSeparator;

// Full path of the running executable.
std::string ModulePath();
std::string CurrentDirectory();
bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);

}  // namespace framework
