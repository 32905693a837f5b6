// Starting other processes.
#pragma once

#include <string>

namespace framework {

// Starts the executable at `path` as a new process with no arguments, not waiting for it.
bool StartProcess(const std::string& path);

// The running process's id.
unsigned ProcessId();

}  // namespace framework
