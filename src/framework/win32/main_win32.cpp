// The process entry point on Windows.
#include <windows.h>

#include "framework/app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return framework::RunApplication(0, nullptr);
}
