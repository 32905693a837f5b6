// On Windows the script is a command script that cmd.exe runs hidden.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/wide.h"
#include "framework/file_system.h"
#include "update/replacement.h"
#include "update/update_rules.h"

namespace update {
namespace {

// The script reads its paths from variables, inside double quotes. Not every cmd.exe leaves a
// "%" in a variable's value alone (Wine's expands it again), and a path holding one could then
// name another file. Windows paths can't hold a quote or a line break.
bool ScriptCanCarry(const std::string& path) {
  return !path.empty() && path.find_first_of("%\"\r\n") == std::string::npos;
}

// This process's environment with the script's variables set, as CreateProcessW takes it.
std::wstring ScriptEnvironment(const std::vector<ScriptVariable>& variables) {
  std::wstring block;
  if (wchar_t* own = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = own; *entry; entry += wcslen(entry) + 1) {
      const std::wstring text = entry;
      const bool replaced = std::any_of(variables.begin(), variables.end(), [&](const auto& v) {
        return _wcsnicmp(text.c_str(), base::Wide(v.name + "=").c_str(), v.name.size() + 1) == 0;
      });
      if (!replaced) block += text + L'\0';
    }
    FreeEnvironmentStringsW(own);
  }
  for (const ScriptVariable& variable : variables)
    block += base::Wide(variable.name + "=" + variable.value) + L'\0';
  return block + L'\0';
}

bool WriteScript(const std::string& path, const std::string& text) {
  base::RemoveFile(path);                     // one left by an earlier run
  FILE* file = framework::OpenNewFile(path);  // the text carries its own CR LF
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) == 0 && written) return true;
  base::RemoveFile(path);
  return false;
}

// Starts the system's own cmd.exe on the script by its absolute path, which works from any
// current folder (a UNC one too); the new build inherits the current folder and clears the
// leftovers there. The lock's handle is the one handle cmd.exe inherits.
bool StartScript(const std::string& script, const std::vector<ScriptVariable>& variables,
                 framework::FileLock lock) {
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::wstring interpreter = std::wstring(system, length) + L"\\cmd.exe";
  std::wstring command = base::Wide(ScriptCommandLine(script));
  std::wstring environment = ScriptEnvironment(variables);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  HANDLE held = reinterpret_cast<HANDLE>(lock);
  const bool inherit = lock != framework::kNoLock &&
                       SetHandleInformation(held, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  const BOOL started = CreateProcessW(interpreter.c_str(), &command[0], nullptr, nullptr, inherit,
                                      IDLE_PRIORITY_CLASS | CREATE_UNICODE_ENVIRONMENT,
                                      &environment[0], nullptr, &startup, &process);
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
  if (!WriteScript(script, WindowsScript(startAfter))) return false;
  if (StartScript(script, WindowsScriptVariables(exe, downloaded, folder), lock)) return true;
  base::RemoveFile(script);
  return false;
}

void EndProcessForReplacement() {
  // Ends every other thread before anything is torn down, so that the window thread never
  // runs on in a process whose statics are being destroyed.
  ExitProcess(0);
}

}  // namespace update
