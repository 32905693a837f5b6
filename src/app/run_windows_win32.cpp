// The Windows client gets its windows with the Win32 backend of the window framework; until
// then its run ends once the first window has been chosen.
#include "app/launcher_app.h"

void LauncherApp::RunWindows(const app::FirstWindow&) {}

void LauncherApp::OpenGameWindow(const std::string&) {}
