// On Windows the script is a command script that cmd.exe runs hidden.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "framework/file_system.h"
#include "update/replacement.h"
#include "update/update_rules.h"

namespace update {

int RunReplacementScript(const std::string& appDataDir, const std::string& downloaded) {
  const std::string script = framework::CurrentDirectory() + "\\Launcher_update.bat";
  const std::string text = WindowsScript(framework::ModulePath(), downloaded, appDataDir);
  FILE* file = std::fopen(script.c_str(), "wb");  // the text carries its own CR LF
  if (file == nullptr) return kScriptNotCreated;
  const bool written = std::fputs(text.c_str(), file) >= 0;
  if (std::fclose(file) != 0 || !written) return kScriptNotCreated;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  // Quoted, so that a folder with spaces can't start another program.
  std::string command = "\"" + script + "\"";
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, IDLE_PRIORITY_CLASS, nullptr,
                     nullptr, &startup, &process)) {
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  std::exit(0);
}

}  // namespace update
