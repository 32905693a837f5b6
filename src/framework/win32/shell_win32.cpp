// Desktop services on Win32: the shell's "open" and the screen's metrics.
#include <windows.h>

#include <shellapi.h>

#include "framework/shell.h"
#include "framework/win32/native_win32.h"

namespace framework {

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

}  // namespace framework
