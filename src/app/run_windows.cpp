// The window sequence: the game window at once, or the launcher screen first and then the
// game window if the launcher page handed over a game URL.
#include "app/launcher_app.h"
#include "game/game_dialog.h"
#include "launcher/launcher_dialogs.h"

void LauncherApp::RunWindows(const app::FirstWindow& first) {
  if (first.kind == app::FirstWindow::kGame) return OpenGameWindow(first.gameUrl);
  launcherDialog = new CLauncherTranslucentDlg(std::move(launcherImage), nullptr);
  launcherDialog->DoModal();
  if (!gameUrl.empty()) OpenGameWindow(gameUrl);
}

void LauncherApp::OpenGameWindow(const std::string& url) {
  gameDialog = new CGameDialog(nullptr);
  gameDialog->SetGameUrl(url.c_str());
  m_pMainWnd = gameDialog;
  gameDialog->DoModal();
}
