// The application object: prepares the process, reads the configuration package appended to
// the executable and chooses the first window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/first_window.h"
#include "config/config_package.h"
#include "framework/app.h"

namespace game {
class CGameDialog;
}
namespace launcher {
class CLauncherTranslucentDlg;
}

namespace app {

class LauncherApp : public framework::CWinApp {
 public:
  LauncherApp();
  ~LauncherApp() override;

  bool InitInstance() override;
  int ExitInstance() override;

  uintptr_t gdiplusToken = 0;
  config::ConfigPackage config;
  std::vector<uint8_t> launcherPicture;  // decoded only if the launcher shows
  // The windows, each destroyed when its modal loop has ended.
  std::unique_ptr<game::CGameDialog> gameDialog;
  std::unique_ptr<launcher::CLauncherTranslucentDlg> launcherDialog;
  std::string gameUrl;

 private:
  bool LoadConfiguration();
  // Names the data folder after the brand ("" when none could be read) and starts the log
  // there.
  void OpenDataFolder(const std::string& brandName);
  // The brand's icon and window class, before any window is made. Answers the icon file
  // written for the desktop entry, or "" when none could be written.
  std::string ApplyBrandFace();
  // Shows the first window and what follows it.
  void RunWindows(const app::FirstWindow& first);
  void OpenGameWindow(const std::string& url);
  // The update check, whose results are posted to the launcher page.
  void StartUpdate(framework::CWnd* page);

  std::string dataFolder;  // empty until the brand names it
};

}  // namespace app
