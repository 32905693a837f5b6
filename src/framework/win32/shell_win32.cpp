// Desktop services on Win32: the shell's "open", screen metrics, keys and ticks, popup menus,
// the system-wide hot key, the notification-area icon and comctl32 tooltips.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "framework/win32/native_win32.h"
#include "framework/window.h"

namespace framework {
namespace {

const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace

bool ShellOpen(const std::u16string& target) {
  if (target.empty() || target.find(u'\0') != std::u16string::npos) return false;
  // No parameters and no command line: the target is one item, whatever it holds.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", Wide(target), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

CRect GetWorkArea() {
  RECT area{0, 0, 1024, 768};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return {area.left, area.top, area.right, area.bottom};
}

CSize GetScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

namespace {

MONITORINFO MonitorInfoOf(const CWnd* window) {
  HWND hwnd = window && window->native() ? window->native()->hwnd : nullptr;
  MONITORINFO info = {sizeof(info)};
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &info)) {
    info.rcWork = {0, 0, 1024, 768};
    info.rcMonitor = info.rcWork;
  }
  return info;
}

}  // namespace

CRect GetMonitorRect(const CWnd* window) {
  const RECT r = MonitorInfoOf(window).rcMonitor;
  return {r.left, r.top, r.right, r.bottom};
}

CRect GetWorkArea(const CWnd* window) {
  const RECT r = MonitorInfoOf(window).rcWork;
  return {r.left, r.top, r.right, r.bottom};
}

bool IsKeyDown(UINT virtualKey) {
  return (GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0;
}

uint32_t GetTickCount() {
  return ::GetTickCount();
}

void CMenu::TrackPopupMenu(CPoint screen, CWnd* owner) {
  HWND ownerHandle = WindowHandle(owner);
  if (ownerHandle == nullptr) return;  // a popup menu needs a window of this thread
  HMENU menu = CreatePopupMenu();
  for (const Item& item : m_items) ::AppendMenuW(menu, MF_STRING, item.id, Wide(item.text));
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(ownerHandle);
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x,
                       screen.y, 0, ownerHandle, nullptr));
  DestroyMenu(menu);
  if (chosen && owner->IsWindow()) owner->SendMessage(WM_COMMAND, chosen, 0);
}

bool RegisterHotKey(CWnd* window, int id, UINT modifiers, UINT virtualKey) {
  HWND hwnd = WindowHandle(window);
  return hwnd && ::RegisterHotKey(hwnd, id, modifiers, virtualKey);
}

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

void SetNativeTooltip(NativeWindow* window, const std::u16string& text) {
  if (window->hwnd == nullptr) return;
  std::u16string copy = text;  // the control doesn't change it, but takes a non-const pointer
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetAncestor(window->hwnd, GA_ROOT);
  tool.uId = reinterpret_cast<UINT_PTR>(window->hwnd);
  tool.lpszText = reinterpret_cast<wchar_t*>(copy.data());
  const auto toolParam = reinterpret_cast<LPARAM>(&tool);
  if (window->tooltip) ::SendMessageW(window->tooltip, TTM_DELTOOLW, 0, toolParam);
  if (text.empty()) return;
  if (window->tooltip == nullptr) {
    window->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, tool.hwnd,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window->tooltip == nullptr) return;
  }
  ::SendMessageW(window->tooltip, TTM_ADDTOOLW, 0, toolParam);
}

}  // namespace framework
