/*
 * Runs the update check on a thread of its own and decides when a verified build may replace the
 * client. Before the hold is set, the worker starts the script and ends the process itself;
 * afterwards it only stores the build's path, which the closing client picks up. One static object
 * with a mutex carries the hold and the waiting build between the threads. A run that doesn't end
 * the process reports back with one posted message.
 */
#include "update/update_worker.h"

#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "base/file.h"
#include "base/log.h"
#include "framework/file_system.h"
#include "framework/input.h"
#include "framework/window.h"
#include "update/replacement.h"
#include "update/update_rules.h"

namespace update {
namespace {

// An empty `build` means that nothing waits.
struct Waiting {
  std::mutex lock;
  bool hold = false;
  std::string folder, build;  // a verified build waiting for the client to end
};

Waiting& TheWaiting() {
  static Waiting waiting;
  return waiting;
}

// Replaces the client now, or leaves the build waiting once the game is in play.
int ReplaceOrWait(const UpdateJob& job, const std::string& build) {
  Waiting& waiting = TheWaiting();
  {
    // Covers both the test and the start of the script, so that the hold can't be set between
    // them.
    std::lock_guard<std::mutex> hold(waiting.lock);
    if (waiting.hold) {
      base::Log("update: waits until the player closes the game");
      waiting.folder = InstanceUpdateFolder(job.appDataDir);
      waiting.build = build;
      // The build's path stays stored here; the page gets a plain result because kReplacementReady
      // is never posted.
      return kUpToDate;
    }
    if (!StartReplacementScript(InstanceUpdateFolder(job.appDataDir), build, true,
                                InstanceUpdateLock())) {
      base::Log("update: the replacement script could not be written or started");
      base::RemoveFile(build);
      return kScriptNotCreated;
    }
    base::Log("update: the client ends for the replacement");
  }
  EndProcessForReplacement();
}

int RunJob(const UpdateJob& job) {
  // The old build that a failed replacement started again doesn't try the same update.
  if (std::getenv(kUpdateFailedVariable) != nullptr) {
    base::Log(
        "update: not tried: the last replacement failed (can the install folder be written?)");
    return kUpToDate;
  }
  std::string build;
  const int result = CheckForUpdate(job, framework::GetTickCount(), &build);
  return result == kReplacementReady ? ReplaceOrWait(job, build) : result;
}

}  // namespace

void StartUpdateWorker(UpdateJob* job) {
  std::thread([job] {
    // Stands when RunJob throws before it gives a result. An exception that left the thread would
    // end the whole program.
    int result = kExeDownloadFailed;
    try {
      result = RunJob(*job);
    } catch (const std::exception& e) {
      // Out of memory or the like: the update is given up, the client runs on.
      base::Log(std::string("update: given up: ") + e.what());
    }
    framework::PostMessageTo(job->notifyWindow, result, reinterpret_cast<WPARAM>(job), 0);
  }).detach();
}

void HoldReplacementsFromNow() {
  std::lock_guard<std::mutex> hold(TheWaiting().lock);
  TheWaiting().hold = true;
}

bool RunWaitingReplacement(bool startAfter) {
  Waiting& waiting = TheWaiting();
  std::lock_guard<std::mutex> hold(waiting.lock);
  if (waiting.build.empty()) return false;
  const std::string build = waiting.build;
  // Cleared before the start, so a second call finds nothing and can't run the script twice.
  waiting.build.clear();
  if (!StartReplacementScript(waiting.folder, build, startAfter, InstanceUpdateLock())) {
    base::Log("update: the replacement script could not be written or started");
    base::RemoveFile(build);
    return false;
  }
  base::Log(startAfter ? "update: the client ends for the replacement that waited, which starts"
                       : "update: the replacement that waited is installed as the client ends; "
                         "it runs at the next start");
  return true;
}

}  // namespace update
