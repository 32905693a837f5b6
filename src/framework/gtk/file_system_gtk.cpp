/*
 * Files, folders and locks on POSIX calls, plus the per-user data folder, whose parent comes from
 * GLib. The folder's name lives in one shared string: NameAppDataFolder stores it and moves older
 * folders over, and AppDataFolder reads it. AppDataFolder calls made before the naming lead to the
 * folder under the program name instead.
 */
#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>

#include "framework/file_system.h"

namespace framework {

const bool kExecutableNamesCarryExtension = false;
const char kPathSeparator = '/';

std::string ModulePath() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, length) : std::string();
}

std::string CurrentDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) ? std::string(path) : std::string();
}

bool FileExists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

std::FILE* OpenNewFile(const std::string& path) {
  // O_EXCL makes the call fail when the name is taken, even by a dangling link, so existing
  // contents are never overwritten.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
  return file;
}

bool EnsurePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  // The result is ignored because the folder may already be there; the check below decides in both
  // cases.
  mkdir(path.c_str(), 0700);
  struct stat info {};
  // lstat doesn't follow links, so a link to a folder fails here. Mode 0755 passes for the owner,
  // 0775 fails on the group's write bit.
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void RemoveFilesIn(const std::string& folder) {
  if (folder.empty()) return;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    struct stat info {};
    const std::string path = folder + "/" + entry->d_name;
    // Links are removed themselves, not what they point to; subfolders stay.
    if (lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

std::vector<std::string> SubfolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info {};
    if (name != "." && name != ".." && lstat((folder + "/" + name).c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode))
      names.push_back(name);
  }
  closedir(dir);
  return names;
}

bool RemoveFolder(const std::string& folder) {
  RemoveFilesIn(folder);
  // rmdir takes only an empty folder, so one with subfolders loses its files but stays, and the
  // result is false.
  return rmdir(folder.c_str()) == 0;
}

FileLock TryLockFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return kNoLock;
  // The lock belongs to this open descriptor: a second call for the same file fails at once, even
  // within this process.
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  close(fd);
  return kNoLock;
}

void ReleaseFileLock(FileLock lock) {
  if (lock != kNoLock) close(static_cast<int>(lock));
}

namespace {

std::string& BrandName() {
  static std::string name;
  return name;
}

std::string ProgramName() {
  return g_get_prgname() ? g_get_prgname() : "launcher";
}

std::string FolderIn(const char* parent, const std::string& name) {
  gchar* folder = g_build_filename(parent, name.c_str(), nullptr);
  std::string result = folder;
  g_free(folder);
  return result;
}

bool Present(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// A folder under a common name ("game", "launcher") may be another program's: only one that
// holds what the client leaves is taken.
bool HoldsAny(const std::string& folder, std::initializer_list<const char*> entries) {
  for (const char* entry : entries)
    if (Present(folder + "/" + entry)) return true;
  return false;
}

// Moves a folder of an earlier build to where this one keeps it, unless something is there.
bool MoveOnce(const std::string& from, const std::string& to) {
  // rename could replace an empty folder, hence the check first; between file systems it fails and
  // nothing moves.
  return from != to && !Present(to) && rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string AppDataFolder() {
  const std::string& brand = BrandName();
  const std::string folder = FolderIn(g_get_user_data_dir(), brand.empty() ? ProgramName() : brand);
  g_mkdir_with_parents(folder.c_str(), 0700);
  return folder;
}

DataFolderMove NameAppDataFolder(const std::string& name) {
  BrandName() = name;
  DataFolderMove move;
  const std::string before = FolderIn(g_get_user_data_dir(), ProgramName());
  const std::string after = FolderIn(g_get_user_data_dir(), name);
  if (before != after && !Present(after) &&
      HoldsAny(before, {"client.log", "cookies.sqlite", "localstorage", "storage"})) {
    // Set even when the move fails, so the caller can tell that from having nothing to move.
    move.from = before;
    move.moved = MoveOnce(before, after);
  }
  // The engine kept its caches apart; they join the rest of the data now. Another file system
  // leaves them where they are: a cache is fetched again.
  const std::string caches = FolderIn(g_get_user_cache_dir(), ProgramName());
  // Only now may the folder be created: made earlier, it would count as present and block the move
  // above. The cache move below needs it as the parent.
  g_mkdir_with_parents(after.c_str(), 0700);
  if (HoldsAny(caches, {"WebKitCache", "CacheStorage"})) MoveOnce(caches, after + "/cache");
  return move;
}

}  // namespace framework
