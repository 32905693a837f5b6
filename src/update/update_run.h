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

// The run itself, returning its result; `tick` names its downloads. A successful replacement
// doesn't return.
int RunUpdate(const UpdateJob& job, uint32_t tick);

}  // namespace update
