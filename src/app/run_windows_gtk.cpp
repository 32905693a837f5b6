// The window sequence: the game window at once, or the launcher screen first.
#include "app/launcher_app.h"
#include "game/game_dialog.h"

void LauncherApp::RunWindows(const app::FirstWindow& first) {
  if (first.kind == app::FirstWindow::kGame) OpenGameWindow(first.gameUrl);
  // The launcher screen comes with its own change; until then the run ends here.
}

void LauncherApp::OpenGameWindow(const std::string& url) {
  gameDialog = new CGameDialog(nullptr);
  gameDialog->SetGameUrl(url.c_str());
  m_pMainWnd = gameDialog;
  gameDialog->DoModal();
}
