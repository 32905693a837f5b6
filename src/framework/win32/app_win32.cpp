// Order matters: winsock2.h must come before windows.h, and GDI+ after it.
#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>
#include <gdiplus.h>
#include <shellapi.h>

#include "base/path.h"
#include "base/text.h"
#include "framework/app.h"
#include "framework/file_system.h"
#include "framework/win32/native_win32.h"

namespace framework {

// The leading :: matters: without it the call would find this function and recurse forever.
void InitCommonControls() {
  ::InitCommonControls();
}

bool SocketInit() {
  WSADATA data;
  return WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

// SUCCEEDED also accepts S_FALSE, which OleInitialize returns when COM is already initialised on
// this thread.
bool EnableControlContainer() {
  return SUCCEEDED(OleInitialize(nullptr));
}

// The returned token is what ImagingShutdown needs to end this GDI+ session.
uintptr_t ImagingStartup() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  return token;
}

void ImagingShutdown(uintptr_t token) {
  Gdiplus::GdiplusShutdown(token);
}

// Ignores its parameters and takes the arguments from the system in UTF-16. The exit code comes
// from ExitInstance, which also runs when InitInstance returns false.
int RunApplication(int, char**) {
  CWinApp* app = CWinApp::Current();
  if (app == nullptr) return 1;
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::u16string> list;
  // Starts at 1 to leave out the program's own name.
  for (int i = 1; arguments && i < count; ++i)
    list.push_back(reinterpret_cast<const char16_t*>(arguments[i]));
  LocalFree(arguments);
  app->SetCommandLine(std::move(list));
  std::string path = ModulePath();
  app->m_appName = base::StemOf(base::FileNameOf(path));
  if (app->InitInstance()) {
    ::MSG message;
    // Stops on WM_QUIT (0) and on an error (-1).
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      // A true result means the message is used up, so it is neither translated nor dispatched.
      if (PreTranslateInput(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return app->ExitInstance();
}

}  // namespace framework
