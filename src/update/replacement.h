// The hand-over to the replacement script "Launcher_update.bat", which swaps the executables
// once this process has ended and starts the new build.
#pragma once

#include <string>

namespace update {

// Writes the script for the verified build `downloaded` into `folder` (the private update
// folder), never through anything already there, and starts it. False when it can't be
// written or started.
bool StartReplacementScript(const std::string& folder, const std::string& downloaded);

// Ends the process for the script from a worker thread, at once and from the interface thread
// where the platform needs it. Doesn't return.
[[noreturn]] void EndProcessForReplacement();

}  // namespace update
