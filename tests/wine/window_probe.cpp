// Looks at and acts on the top-level window of a title from outside its process, as the
// taskbar would. Usage: window_probe TITLE info | list | minimize | restore | key VK
// info prints: style exstyle iconic left top right bottom; list prints that line for every
// top-level window of the title.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

void PrintInfo(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  std::printf("%#lx %#lx %d %ld %ld %ld %ld\n",
              static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_STYLE)),
              static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
              IsIconic(window) != 0, r.left, r.top, r.right, r.bottom);
}

BOOL CALLBACK PrintIfTitled(HWND window, LPARAM title) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  if (wcscmp(text, reinterpret_cast<const wchar_t*>(title)) == 0) PrintInfo(window);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return 1;
  const wchar_t* command = argv[2];
  if (wcscmp(command, L"info") == 0) {
    PrintInfo(window);
    return 0;
  }
  if (wcscmp(command, L"list") == 0) {
    EnumWindows(PrintIfTitled, reinterpret_cast<LPARAM>(argv[1]));
    return 0;
  }
  if (wcscmp(command, L"minimize") == 0)
    return PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0) ? 0 : 1;
  if (wcscmp(command, L"restore") == 0)
    return PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : 1;
  if (wcscmp(command, L"key") == 0 && argc > 3) {
    const WPARAM key = wcstoul(argv[3], nullptr, 0);
    return PostMessageW(window, WM_KEYDOWN, key, 1) && PostMessageW(window, WM_KEYUP, key, 1) ? 0
                                                                                              : 1;
  }
  return 2;
}
