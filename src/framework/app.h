// The application object: the framework calls InitInstance once; when it returns false the
// message loop is skipped and ExitInstance ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

class CWnd;

struct CCommandLineInfo {
  // The first argument that doesn't begin with "/" or "-"; empty when there is none.
  std::u16string m_strFileName;
};

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();

  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return m_exitCode; }

  // The arguments after the program name, as the platform entry point received them.
  void SetCommandLine(std::vector<std::u16string> arguments) { m_arguments = std::move(arguments); }
  void ParseCommandLine(CCommandLineInfo& info) const;
  // The executable's file name without its extension.
  const std::string& AppName() const { return m_appName; }

  static CWinApp* Current() { return s_current; }

 protected:
  int m_exitCode = 0;

 private:
  friend int RunApplication(int argc, char** argv);
  static CWinApp* s_current;
  std::vector<std::u16string> m_arguments;
  std::string m_appName;
};

// Platform services that the start-up prepares; each returns false when unavailable.
void InitCommonControls();
bool SocketInit();
bool EnableControlContainer();
// Picture services; a token of 0 means start-up failed.
uintptr_t ImagingStartup();
void ImagingShutdown(uintptr_t token);

// Runs the one CWinApp of the process; the platform entry point calls it.
int RunApplication(int argc, char** argv);

}  // namespace framework
