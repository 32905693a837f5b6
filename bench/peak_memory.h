// The peak resident memory of the running benchmark, as the kernel counts it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// VmHWM in kilobytes; -1 when it can't be read.
inline long PeakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace bench
