#include "app/launcher_app.h"

namespace {
LauncherApp theApp;
}  // namespace
