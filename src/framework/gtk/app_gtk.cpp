#include <gtk/gtk.h>

#include "base/path.h"
#include "base/text.h"
#include "framework/app.h"
#include "framework/file_system.h"

namespace framework {

void InitCommonControls() {}
bool SocketInit() {
  return true;
}
bool EnableControlContainer() {
  return true;
}
uintptr_t ImagingStartup() {
  return 1;
}  // GdkPixbuf needs no start-up
void ImagingShutdown(uintptr_t) {}

int RunApplication(int argc, char** argv) {
  // The window shapes, the hot key grab and window moves exist on X11 only: in a Wayland
  // session the client runs through XWayland, and so do the web engine's own processes.
  gdk_set_allowed_backends("x11");
  g_unsetenv("WAYLAND_DISPLAY");
  gtk_init(&argc, &argv);
  CWinApp* app = CWinApp::Current();
  if (app == nullptr) return 1;
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(base::Utf8ToUtf16(argv[i]));
  app->SetCommandLine(std::move(arguments));
  std::string path = ModulePath();
  app->m_appName = base::StemOf(base::FileNameOf(path));
  if (app->InitInstance()) gtk_main();
  return app->ExitInstance();
}

}  // namespace framework
