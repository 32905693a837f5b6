// One run of the update check: fetch the version file, and when the server has a newer signed
// build, download and check it and hand over to the replacement script, which ends the
// process. No window code: the worker that posts the result lives apart.
#pragma once

#include <cstdint>
#include <string>

#include "framework/winapi.h"

namespace update {

struct UpdateJob {
  UpdateJob(HWND notify, std::string version, std::string server, int port, std::string versionUrl,
            std::string exeUrl, std::string publicKey);

  HWND notifyWindow;  // receives the result; a handle, since the window may be gone by then
  std::string version;
  std::string server;
  int port;
  std::string versionUrl;
  std::string exeUrl;
  std::string publicKey;  // minisign public key that a new build must be signed with
  std::string appDataDir;
};

// The folder, inside the data folder, that holds the downloads and the replacement script.
std::string UpdateFolder(const std::string& appDataDir);

// Removes whatever an earlier run left in the update folder.
void RemoveUpdateDownloads(const std::string& appDataDir);

// Deletes the backup and the script of a replacement from `directory` (the current one); a
// failed deletion is ignored.
void RemoveUpdateLeftovers(const std::string& directory);

// Fetches the version file and, when the server has a newer build signed by the configured
// key that runs here, downloads and verifies it: kReplacementReady with its path in `build`,
// or another result. `tick` names the downloads.
int CheckForUpdate(const UpdateJob& job, uint32_t tick, std::string* build);

// The same, then the hand-over to the replacement script, which ends the process: a
// successful replacement doesn't return.
int RunUpdate(const UpdateJob& job, uint32_t tick);

}  // namespace update
