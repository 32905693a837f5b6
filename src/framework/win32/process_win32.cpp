#include <windows.h>

#include <string>

#include "base/wide.h"
#include "framework/process.h"

namespace framework {

bool StartProcess(const std::string& path) {
  const std::wstring application = base::Wide(path);
  if (application.empty()) return false;
  // The program is named on its own; the quoted command line only gives it its argv[0], so no
  // part of a path with spaces can be taken for another program.
  std::wstring command = L"\"" + application + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

unsigned ProcessId() {
  return GetCurrentProcessId();
}

}  // namespace framework
