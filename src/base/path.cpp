/*
 * Cuts paths by plain text search, never asking the file system; a path that ends in a slash has
 * an empty file name.
 */
#include "base/path.h"

namespace base {

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path, const char* separators) {
  const size_t slash = path.find_last_of(separators);
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string StemOf(const std::string& fileName) {
  // Without a "." rfind gives npos, so substr keeps the whole name.
  return fileName.substr(0, fileName.rfind('.'));
}

}  // namespace base
