/*
 * Constructs the application object during static initialisation, not inside a function.
 */
#include "app/launcher_app.h"

namespace {
app::LauncherApp theApp;
}  // namespace
