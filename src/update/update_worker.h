// The update check that the launcher page starts: on its own thread it fetches the version
// file, and when the server has a newer signed build, downloads and checks it and hands over
// to the replacement script, which ends the process.
#pragma once

#include <string>

#include "framework/window.h"

namespace update {

struct UpdateJob {
  UpdateJob(framework::CWnd* notify, std::string version, std::string server, int port,
            std::string versionUrl, std::string exeUrl, std::string publicKey);

  framework::CWnd* notifyWindow;
  std::string version;
  std::string server;
  int port;
  std::string versionUrl;
  std::string exeUrl;
  std::string publicKey;  // minisign public key that a new build must be signed with
  std::string appDataDir;
};

// Starts the worker on a detached thread; the job must live as long as the process.
void StartUpdateWorker(UpdateJob* job);

// The run itself, returning its result (posted to the notify window by the worker); a
// successful replacement doesn't return.
int RunUpdate(const UpdateJob& job);

}  // namespace update
