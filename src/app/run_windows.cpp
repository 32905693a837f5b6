// The window sequence: the game window at once, or the launcher screen first and then the
// game window if the launcher page handed over a game URL.
#include "app/launcher_app.h"
#include "framework/file_system.h"
#include "framework/process.h"
#include "game/game_dialog.h"
#include "launcher/launcher_dialogs.h"
#include "update/update_worker.h"

namespace app {

LauncherApp::~LauncherApp() = default;

void LauncherApp::RunWindows(const FirstWindow& first) {
  if (first.kind == FirstWindow::kGame) return OpenGameWindow(first.gameUrl);
  launcherDialog = std::make_unique<launcher::CLauncherTranslucentDlg>(
      launcher::LauncherArgs{config::DecodePicture(launcherPicture), config, config,
                             [this](const std::string& url) { gameUrl = url; },
                             [this](framework::CWnd* page) { StartUpdate(page); }});
  launcherDialog->DoModal();
  // The login page ends here, before the game starts: its windows, pages and timers.
  launcherDialog.reset();
  if (!gameUrl.empty()) OpenGameWindow(gameUrl);
}

void LauncherApp::StartUpdate(framework::CWnd* page) {
  const config::GlobalSettings& settings = config.settings;
  // The job lives as long as the process: the worker may outlive the page.
  auto* job =
      new update::UpdateJob(page->GetSafeHwnd(), settings.version, settings.server, settings.port,
                            settings.versionUrl, settings.exeUrl, settings.updatePublicKey);
  job->brand = config::BrandIdentity(settings);
  update::StartUpdateWorker(job);
}

void LauncherApp::OpenGameWindow(const std::string& url) {
  // An update found from now on waits until the player closes the client.
  update::HoldReplacementsFromNow();
  gameDialog = std::make_unique<game::CGameDialog>(game::GameWindowArgs{config, config, url});
  gameDialog->DoModal();
  const bool restart = gameDialog->RestartRequested();
  gameDialog.reset();
  // The player's quit is final: a waiting update is installed, and nothing starts. A new
  // client that was asked for is the waiting update's build, when one waits.
  if (!update::RunWaitingReplacement(restart) && restart)
    framework::StartProcess(framework::ModulePath());
}

}  // namespace app
