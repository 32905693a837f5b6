#include <string>

#include <unistd.h>

#include "base/file.h"

namespace base {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  // Close-on-exec: the web engine's processes, started meanwhile, would keep the file open.
  return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

bool RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace base
