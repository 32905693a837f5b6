#include <windows.h>

#include "framework/file_system.h"

namespace framework {

const char kPathSeparator = '\\';

std::string ModulePath() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(GetModuleHandleW(nullptr), path, MAX_PATH);
  return std::string(path, length);
}

std::string CurrentDirectory() {
  char path[MAX_PATH] = {};
  DWORD length = GetCurrentDirectoryA(MAX_PATH, path);
  return length < MAX_PATH ? std::string(path, length) : std::string();
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const std::string& path) {
  return DeleteFileA(path.c_str()) != 0;
}

}  // namespace framework
