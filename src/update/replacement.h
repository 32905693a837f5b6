// The hand-over to the replacement script "Launcher_update.bat", which swaps the executables
// once this process has ended, and starts the new build when asked to.
#pragma once

#include <string>

#include "framework/file_system.h"

namespace update {

// Writes the script for the verified build `downloaded` into `folder` (the instance's private
// update folder), never through anything already there, and starts it holding `lock`, the
// folder's, so that no other instance clears the folder under it. With `startAfter` the script
// starts the new build. False when it can't be written or started. Once it runs, the client
// must end: on Linux it no longer holds the lock itself.
bool StartReplacementScript(const std::string& folder, const std::string& downloaded,
                            bool startAfter, framework::FileLock lock);

// Ends the process for the script, at once, from the worker thread. Doesn't return.
[[noreturn]] void EndProcessForReplacement();

}  // namespace update
