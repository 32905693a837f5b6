// The hand-over to the replacement script: written into the current directory as
// "Launcher_update.bat", started, and the process ends.
#pragma once

#include <string>

namespace update {

// Returns kScriptNotCreated when the script can't be written; otherwise doesn't return.
int RunReplacementScript(const std::string& appDataDir, const std::string& downloaded);

}  // namespace update
