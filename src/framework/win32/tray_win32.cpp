// The notification-area icon on Win32: Shell_NotifyIconW with the client's icon.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "framework/tray.h"
#include "framework/win32/native_win32.h"

namespace framework {

// The window shows `menu` itself on WM_RBUTTONUP: the shell has no menu of its own here.
bool AddTrayIcon(CWnd* window, UINT id, UINT callbackMessage, const std::u16string& tip,
                 const CMenu&) {
  HWND hwnd = WindowHandle(window);
  if (hwnd == nullptr) return false;
  NOTIFYICONDATAW icon = {};
  icon.cbSize = sizeof(icon);
  icon.hWnd = hwnd;
  icon.uID = id;
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = callbackMessage;
  icon.hIcon = AppIconHandle(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  if (icon.hIcon == nullptr)
    icon.hIcon = LoadIconW(nullptr, reinterpret_cast<const wchar_t*>(IDI_APPLICATION));
  const size_t length = std::min(tip.size(), std::size(icon.szTip) - 1);
  std::copy_n(tip.begin(), length, reinterpret_cast<char16_t*>(icon.szTip));
  NativeWindow* native = window->native();
  // Added again after a shell restart or a second call: modify what is there.
  if (native->hasTray && Shell_NotifyIconW(NIM_MODIFY, &icon)) return true;
  if (!Shell_NotifyIconW(NIM_ADD, &icon)) return false;
  native->hasTray = true;
  native->trayId = id;
  return true;
}

void RemoveTrayIcon(NativeWindow* window) {
  if (!window->hasTray) return;
  NOTIFYICONDATAW icon = {sizeof(icon)};
  icon.hWnd = window->hwnd;
  icon.uID = window->trayId;
  Shell_NotifyIconW(NIM_DELETE, &icon);
}

}  // namespace framework
