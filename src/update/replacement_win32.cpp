// On Windows the script is a command script that cmd.exe runs hidden.
#include <windows.h>

#include <cstdio>
#include <string>

#include "framework/file_system.h"
#include "update/replacement.h"
#include "update/update_rules.h"

namespace update {
namespace {

const char kScriptName[] = "Launcher_update.bat";

// Paths go into the script inside double quotes, where cmd.exe still expands "%": a path
// holding one could name another file. Windows paths can't hold a quote or a line break.
bool ScriptCanCarry(const std::string& path) {
  return !path.empty() && path.find_first_of("%\"\r\n") == std::string::npos;
}

bool WriteScript(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");  // the text carries its own CR LF
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) == 0 && written) return true;
  std::remove(path.c_str());
  return false;
}

// Starts the system's own cmd.exe on the script in the current directory. The command line
// names the script relatively, so no part of the folder's name is ever parsed by cmd.exe;
// /d keeps registry AutoRun commands out.
void StartScript() {
  char system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::string interpreter = std::string(system) + "\\cmd.exe";
  std::string command = std::string("cmd.exe /d /c .\\") + kScriptName;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (CreateProcessA(interpreter.c_str(), &command[0], nullptr, nullptr, FALSE, IDLE_PRIORITY_CLASS,
                     nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
}

}  // namespace

int RunReplacementScript(const std::string& appDataDir, const std::string& downloaded) {
  const std::string folder = framework::CurrentDirectory();
  const std::string exe = framework::ModulePath();
  if (folder.empty() || !ScriptCanCarry(exe) || !ScriptCanCarry(downloaded) ||
      !ScriptCanCarry(appDataDir))
    return kScriptNotCreated;
  if (!WriteScript(folder + "\\" + kScriptName, WindowsScript(exe, downloaded, appDataDir)))
    return kScriptNotCreated;
  StartScript();
  // Ends every other thread before anything is torn down, so that the window thread never
  // runs on in a process whose statics are being destroyed.
  ExitProcess(0);
}

}  // namespace update
