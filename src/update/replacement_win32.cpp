// On Windows the script is a command script that cmd.exe runs hidden.
#include <windows.h>

#include <cstdio>
#include <string>

#include "framework/file_system.h"
#include "update/replacement.h"
#include "update/update_rules.h"

namespace update {
namespace {

// Paths go into the script inside double quotes, where cmd.exe still expands "%": a path
// holding one could name another file. Windows paths can't hold a quote or a line break.
bool ScriptCanCarry(const std::string& path) {
  return !path.empty() && path.find_first_of("%\"\r\n") == std::string::npos;
}

bool WriteScript(const std::string& path, const std::string& text) {
  framework::RemoveFile(path);                // one left by an earlier run
  FILE* file = framework::OpenNewFile(path);  // the text carries its own CR LF
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) == 0 && written) return true;
  framework::RemoveFile(path);
  return false;
}

// Starts the system's own cmd.exe on the script by its absolute path, which works from any
// current folder (a UNC one too); the new build inherits the current folder and clears the
// leftovers there. The lock's handle is the one handle cmd.exe inherits.
bool StartScript(const std::string& script, framework::FileLock lock) {
  char system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::string interpreter = std::string(system) + "\\cmd.exe";
  std::string command = ScriptCommandLine(script);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  HANDLE held = reinterpret_cast<HANDLE>(lock);
  const bool inherit = lock != framework::kNoLock &&
                       SetHandleInformation(held, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  const BOOL started = CreateProcessA(interpreter.c_str(), &command[0], nullptr, nullptr, inherit,
                                      IDLE_PRIORITY_CLASS, nullptr, nullptr, &startup, &process);
  if (inherit) SetHandleInformation(held, HANDLE_FLAG_INHERIT, 0);
  if (!started) return false;
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

}  // namespace

bool StartReplacementScript(const std::string& folder, const std::string& downloaded,
                            bool startAfter, framework::FileLock lock) {
  const std::string exe = framework::ModulePath();
  if (!ScriptCanCarry(folder) || !ScriptCanCarry(exe) || !ScriptCanCarry(downloaded)) return false;
  const std::string script = folder + "\\" + kScriptName;
  if (!WriteScript(script, WindowsScript(exe, downloaded, folder, startAfter))) return false;
  if (StartScript(script, lock)) return true;
  framework::RemoveFile(script);
  return false;
}

void EndProcessForReplacement() {
  // Ends every other thread before anything is torn down, so that the window thread never
  // runs on in a process whose statics are being destroyed.
  ExitProcess(0);
}

}  // namespace update
