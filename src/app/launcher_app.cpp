#include "app/launcher_app.h"

#include "base/text.h"
#include "framework/file_system.h"
#include "framework/message_box.h"

const char kUpdateBackupName[] = "Launcher_back_up.exe";
const char kUpdateScriptName[] = "Launcher_update.bat";

namespace {

void ShowStartupFailure(const std::string& text) {
  framework::ShowMessageBox(nullptr, base::Utf8ToUtf16(text),
                            base::Utf8ToUtf16(config::kStartupCaption), MB_OK);
}

}  // namespace

void RemoveUpdateLeftovers(const std::string& directory) {
  for (const char* name : {kUpdateBackupName, kUpdateScriptName}) {
    std::string path = directory + framework::kPathSeparator + name;
    if (framework::FileExists(path)) framework::RemoveFile(path);
  }
}

LauncherApp::LauncherApp() {
  config.SetFailureReporter(ShowStartupFailure);
}

bool LauncherApp::InitInstance() {
  framework::InitCommonControls();
  framework::CWinApp::InitInstance();
  if (!framework::SocketInit()) {
    framework::ShowMessageBox(nullptr, u"Windows Sockets could not be initialised.",
                              base::AnsiToUtf16(AppName()), MB_OK);
    return false;
  }
  framework::EnableControlContainer();
  gdiplusToken = framework::ImagingStartup();
  RemoveUpdateLeftovers(framework::CurrentDirectory());
  if (!LoadConfiguration()) return false;

  framework::CCommandLineInfo commandLine;
  ParseCommandLine(commandLine);
  RunWindows(app::ChooseFirstWindow(config.settings.firstUrl, commandLine.m_strFileName));
  return false;
}

bool LauncherApp::LoadConfiguration() {
  return config.OpenArchive() && config.LoadConfigText() && config.ParseSettings() &&
         config.LoadBitmapMember(config::kLauncherImage, &launcherImage);
}

void LauncherApp::RunWindows(const app::FirstWindow& /*first*/) {
  // The launcher screen and the game window are not part of this build yet: the run ends
  // once the first window has been chosen.
}

int LauncherApp::ExitInstance() {
  gameDialog = nullptr;
  if (gdiplusToken == 0) return 0;
  framework::ImagingShutdown(gdiplusToken);
  return framework::CWinApp::ExitInstance();
}
