// Paths and files of the running process. Paths are 8-bit texts in the system ANSI code page.
#pragma once

#include <cstdio>
#include <string>

namespace framework {

// Separator of path components on this platform.
extern const char kPathSeparator;

// Full path of the running executable.
std::string ModulePath();
std::string CurrentDirectory();
bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);

// Creates `path` as a new file for writing, failing when anything (a file, a link, a pipe) is
// already there, so that nothing planted is followed or overwritten. Null on failure.
std::FILE* OpenNewFile(const std::string& path);

// Makes `path` a folder that only this user can reach, creating it when missing. False when it
// exists as anything else: a link, a file, or a folder that others may write to.
bool EnsurePrivateFolder(const std::string& path);

// Removes the files directly inside `folder` (links themselves, never what they name).
void RemoveFilesIn(const std::string& folder);

// The client's own folder for application data (created when missing), named after the
// program.
std::string AppDataFolder();

}  // namespace framework
