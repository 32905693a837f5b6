// One run of the update check: fetch the version file, and when the server has a newer signed
// build, download and check it and hand over to the replacement script, which ends the
// process. No window code: the worker that posts the result lives apart.
#pragma once

#include <cstdint>
#include <string>

#include "framework/file_system.h"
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
  std::string brand;      // config::BrandIdentity of the running client; a new build keeps it
  std::string appDataDir;
};

// The folder, inside the data folder, that holds each running instance's own update folder.
std::string UpdateFolder(const std::string& appDataDir);

// Clears what earlier runs left in the update folder, but not the folders of instances, or of
// their replacement scripts, that still run; logs a replacement that failed after the player
// closed the client. Then makes this instance's own folder.
void PrepareUpdateFolder(const std::string& appDataDir);

// This instance's folder inside the update folder, for its downloads and its script: made and
// locked on first use, and held while the instance runs. Empty when it can't be made.
std::string InstanceUpdateFolder(const std::string& appDataDir);
framework::FileLock InstanceUpdateLock();

// Deletes the backup and the script of a replacement from `directory` (the current one); a
// failed deletion is ignored.
void RemoveUpdateLeftovers(const std::string& directory);

// Fetches the version file and, when the server has a newer build signed by the configured
// key that runs here and is of the same brand and version as signed, downloads and verifies it:
// kReplacementReady with its path in `build`, or another result. `tick` names the downloads. A
// build refused for what it is isn't fetched again until the server offers another version.
int CheckForUpdate(const UpdateJob& job, uint32_t tick, std::string* build);

// The same, then the hand-over to the replacement script, which ends the process: a
// successful replacement doesn't return.
int RunUpdate(const UpdateJob& job, uint32_t tick);

}  // namespace update
