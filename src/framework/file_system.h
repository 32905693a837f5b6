// Paths and files of the running process. Paths are UTF-8 texts on every platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace framework {

// Separator of path components on this platform.
extern const char kPathSeparator;

// Whether executables' file names end in an extension (".exe") on this platform.
extern const bool kExecutableNamesCarryExtension;

// Full path of the running executable.
std::string ModulePath();
std::string CurrentDirectory();
bool FileExists(const std::string& path);

// Creates `path` as a new file for writing, failing when anything (a file, a link, a pipe) is
// already there, so that nothing planted is followed or overwritten. Null on failure.
std::FILE* OpenNewFile(const std::string& path);

// Makes `path` a folder that only this user can reach, creating it when missing. False when it
// exists as anything else: a link, a file, or a folder that others may write to.
bool EnsurePrivateFolder(const std::string& path);

// Removes the files directly inside `folder` (links themselves, never what they name).
void RemoveFilesIn(const std::string& folder);

// The folders directly inside `folder`, by name; links are not among them.
std::vector<std::string> SubfolderNames(const std::string& folder);

// Removes `folder` with the files directly inside it. False when anything is left.
bool RemoveFolder(const std::string& folder);

// An exclusive lock on the file `path`, created when missing and never through a link. It holds
// until released or until the process ends, and while a process it was handed to runs.
using FileLock = intptr_t;
constexpr FileLock kNoLock = -1;
// kNoLock when another process holds the lock or the file can't be opened.
FileLock TryLockFile(const std::string& path);
void ReleaseFileLock(FileLock lock);

// The client's own folder for application data (created when missing). Named after the
// program until NameAppDataFolder names it after the brand.
std::string AppDataFolder();

// What became of the data an earlier build kept under the program's name.
struct DataFolderMove {
  std::string from;  // empty: there was nothing to move
  bool moved = false;
};

// Names the data folder after the brand (`name`, one plain file name), so that a renamed or
// re-downloaded copy of the brand finds its data. On Linux, where the pages' data (cookies,
// storage, caches) live in it too, a folder an earlier build kept under the program's name is
// moved there once, while the brand has none. On Windows the folder keeps the executable's
// name: the browser control keeps the pages' data per user itself.
DataFolderMove NameAppDataFolder(const std::string& name);

}  // namespace framework
