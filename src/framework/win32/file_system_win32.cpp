#include <windows.h>
// This needs windows.h first.
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include "base/path.h"
#include "base/wide.h"
#include "framework/file_system.h"

namespace framework {

const bool kExecutableNamesCarryExtension = true;
const char kPathSeparator = '\\';

using base::FromWide;
using base::Wide;

namespace {

// Windows' long paths: up to 32767 units, past the MAX_PATH that the 8-bit calls keep to.
constexpr DWORD kLongPathUnits = 32768;

}  // namespace

std::string ModulePath() {
  std::wstring path(kLongPathUnits, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, &path[0], kLongPathUnits);
  return length < kLongPathUnits ? FromWide(path.data(), length) : std::string();
}

std::string CurrentDirectory() {
  std::wstring path(kLongPathUnits, L'\0');
  const DWORD length = GetCurrentDirectoryW(kLongPathUnits, &path[0]);
  return length < kLongPathUnits ? FromWide(path.data(), length) : std::string();
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* OpenNewFile(const std::string& path) {
  HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) _close(fd);
  return file;
}

// The user's own application data folder is private by its inherited access rights; what is
// checked here is that the name leads to a real folder and not through a link elsewhere.
bool EnsurePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  CreateDirectoryW(Wide(path).c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void RemoveFilesIn(const std::string& folder) {
  if (folder.empty()) return;
  const std::wstring prefix = Wide(folder + "\\");
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      DeleteFileW((prefix + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::vector<std::string> SubfolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = FromWide(found.cFileName);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && name != "." && name != "..")
      names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool RemoveFolder(const std::string& folder) {
  RemoveFilesIn(folder);
  return RemoveDirectoryW(Wide(folder).c_str()) != 0;
}

// Opened without sharing: nobody else opens the file, or deletes it, while the handle lives.
// The handle is inheritable only where it is handed on.
FileLock TryLockFile(const std::string& path) {
  HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kNoLock;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CloseHandle(file);
    return kNoLock;
  }
  return reinterpret_cast<FileLock>(file);
}

void ReleaseFileLock(FileLock lock) {
  if (lock != kNoLock) CloseHandle(reinterpret_cast<HANDLE>(lock));
}

std::string AppDataFolder() {
  wchar_t roaming[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                              SHGFP_TYPE_CURRENT, roaming)))
    return {};
  // Named after the executable: the browser control keeps the pages' data per user itself,
  // so nothing here needs to follow the brand.
  const std::string name = base::StemOf(base::FileNameOf(ModulePath()));
  const std::string folder = FromWide(roaming) + "\\" + (name.empty() ? "launcher" : name);
  CreateDirectoryW(Wide(folder).c_str(), nullptr);
  return folder;
}

DataFolderMove NameAppDataFolder(const std::string&) {
  return {};
}

}  // namespace framework
