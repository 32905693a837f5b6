#include "app/launcher_app.h"

namespace {
LauncherApp theApp;
}  // namespace

config::ConfigPackage& GetConfig() {
  return theApp.GetConfig();
}
CGameDialog* GetGameDialog() {
  return theApp.GetGameDialog();
}
void HandOverGameUrl(const char* url) {
  theApp.SetGameUrl(url);
}
