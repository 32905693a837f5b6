// Windows on Win32: CWnd over a window handle. Every window runs RoutedWindowProc
// (window_proc_win32.cpp); CWnd::DefWindowProc ends in the procedure the window had from the
// system.
#include <windows.h>

#include <commctrl.h>

#include <mutex>
#include <unordered_map>

#include "framework/win32/native_win32.h"
#include "framework/window.h"

namespace framework {
namespace {

// The handle of each window object, for posting from any thread: a worker never reads a
// window record that the interface thread may free meanwhile.
std::mutex& HandlesLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_map<const CWnd*, HWND>& Handles() {
  static std::unordered_map<const CWnd*, HWND> handles;
  return handles;
}

// The record of each of our windows, by handle: a window's own data slot can't tell ours from
// a foreign window's, and the walk from a key's target up to its CWnd crosses the windows of
// embedded controls. Interface thread only.
std::unordered_map<HWND, NativeWindow*>& Records() {
  static std::unordered_map<HWND, NativeWindow*> records;
  return records;
}

// Styles set with SetWindowLong take effect on the frame only after SWP_FRAMECHANGED.
void ApplyStyle(HWND hwnd, int index, UINT remove, UINT add) {
  if (hwnd == nullptr) return;
  const LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  const LONG_PTR now = (old & ~static_cast<LONG_PTR>(remove)) | add;
  if (now == old) return;
  SetWindowLongPtrW(hwnd, index, now);
  ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The system gives a top-level window's normal rectangle in work-area coordinates.
POINT WorkspaceOffset(HWND hwnd) {
  if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return {0, 0};
  MONITORINFO monitor = {sizeof(monitor)};
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) return {0, 0};
  return {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
}

// The framework's messages whose wParam or answer is a framework object, never a GDI handle.
bool IsFrameworkProtocol(UINT message) {
  return message == WM_PAINT || message == WM_ERASEBKGND || message == WM_CTLCOLORDLG;
}

}  // namespace

void PublishHandle(const CWnd* window, HWND hwnd) {
  std::lock_guard<std::mutex> hold(HandlesLock());
  Handles()[window] = hwnd;
}

void WithdrawHandle(const CWnd* window) {
  std::lock_guard<std::mutex> hold(HandlesLock());
  Handles().erase(window);
}

// ---- NativeWindow ----------------------------------------------------------------------

NativeWindow::~NativeWindow() {
  auto found = Records().find(hwnd);
  if (found != Records().end() && found->second == this) Records().erase(found);
  RemoveTrayIcon(this);
  if (tooltip) ::DestroyWindow(tooltip);
  if (backgroundBrush) DeleteObject(backgroundBrush);
}

NativeWindow* NativeWindow::Attach(CWnd* window, HWND hwnd, WNDPROC systemProc) {
  auto* native = window->m_native;
  native->systemProc = systemProc;
  native->Bind(hwnd);
  PublishHandle(window, hwnd);
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RoutedWindowProc));
  return native;
}

NativeWindow* NativeWindow::Of(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  auto found = Records().find(hwnd);
  return found == Records().end() ? nullptr : found->second;
}

void NativeWindow::Bind(HWND window) {
  hwnd = window;
  Records()[window] = this;
}

void NativeWindow::Adopt(CWnd* window, CWnd* parent, UINT style, UINT exStyle, bool topLevel) {
  window->m_native = new NativeWindow{window, nullptr, topLevel};
  window->m_style = style;
  window->m_exStyle = exStyle;
  if (topLevel)
    window->m_parent = parent;  // an owner, not a container: not among its children
  else
    window->AttachToParent(parent);
}

// ---- CWnd ------------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() {
  DestroyWindow();
}

bool CWnd::CreateChild(CWnd* parent, const CRect& rect, UINT style, int controlId,
                       const std::u16string& text) {
  HWND parentHandle = WindowHandle(parent);
  const wchar_t* windowClass = FrameworkWindowClass();
  if (parentHandle == nullptr || m_native || windowClass == nullptr) return false;
  NativeWindow::Adopt(this, parent, style, 0, false);
  m_controlId = controlId;
  m_text = text;
  NativeWindow* native = m_native;
  HWND hwnd = CreateWindowExW(0, windowClass, Wide(text), (style & ~WS_POPUP) | WS_CHILD, rect.left,
                              rect.top, rect.Width(), rect.Height(), parentHandle,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                              GetModuleHandleW(nullptr), native);
  if (hwnd == nullptr) {
    DestroyWindow();
    return false;
  }
  return true;
}

void CWnd::DestroyWindow() {
  NativeWindow* native = DetachFromTree();
  if (native == nullptr) return;
  WithdrawHandle(this);
  if (native->owner == nullptr) return;  // the system is destroying the handle already
  native->owner = nullptr;
  if (native->hwnd && ::IsWindow(native->hwnd))
    ::DestroyWindow(native->hwnd);  // WM_NCDESTROY frees the record
  else
    delete native;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wParam, 0) ? 0 : 1;
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_CTLCOLORDLG:
      return 0;
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    default:
      if (m_native == nullptr || m_native->hwnd == nullptr) return 0;
      return CallWindowProcW(m_native->systemProc, m_native->hwnd, message, wParam, lParam);
  }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = WindowHandle(this);
  if (hwnd == nullptr || IsFrameworkProtocol(message)) return WindowProc(message, wParam, lParam);
  return ::SendMessageW(hwnd, message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Held while posting, so that nothing reaches a handle after its window has let go of it;
  // a message already queued for a destroyed window is dropped by the system.
  std::lock_guard<std::mutex> hold(HandlesLock());
  auto found = Handles().find(this);
  return found != Handles().end() && ::PostMessageW(found->second, message, wParam, lParam);
}

// Window handles are the system's own, which it checks on every post.
HWND CWnd::GetSafeHwnd() const {
  return WindowHandle(this);
}

bool PostMessageTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window && ::PostMessageW(window, message, wParam, lParam);
}

CRect CWnd::GetClientRect() const {
  RECT r{};
  if (HWND hwnd = WindowHandle(this)) ::GetClientRect(hwnd, &r);
  return {r.left, r.top, r.right, r.bottom};
}

CRect CWnd::GetWindowRect() const {
  RECT r{};
  if (HWND hwnd = WindowHandle(this)) ::GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right, r.bottom};
}

CPoint CWnd::ClientToScreen(CPoint point) const {
  POINT p{point.x, point.y};
  if (HWND hwnd = WindowHandle(this)) ::ClientToScreen(hwnd, &p);
  return {p.x, p.y};
}

void CWnd::SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
  if (HWND hwnd = WindowHandle(this))
    ::SetWindowPos(hwnd, nullptr, x, y, cx, cy, flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::ModifyStyle(UINT remove, UINT add) {
  m_style = (m_style & ~remove) | add;
  ApplyStyle(WindowHandle(this), GWL_STYLE, remove, add);
}

void CWnd::ModifyStyleEx(UINT remove, UINT add) {
  m_exStyle = (m_exStyle & ~remove) | add;
  ApplyStyle(WindowHandle(this), GWL_EXSTYLE, remove, add);
}

void CWnd::ShowWindow(int command) {
  HWND hwnd = WindowHandle(this);
  if (hwnd == nullptr) return;
  ::ShowWindow(hwnd, command);
  if (command == SW_MINIMIZE) return;
  m_style = command == SW_HIDE ? m_style & ~WS_VISIBLE : m_style | WS_VISIBLE;
}

// Visible by its own style, as the GTK side answers, whatever its parent shows.
bool CWnd::IsWindowVisible() const {
  HWND hwnd = WindowHandle(this);
  return hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE);
}

// Through the system's EnableWindow alone: it sends WM_ENABLE and moves the focus only when
// the style still shows the old state.
void CWnd::EnableWindow(bool enable) {
  m_style = enable ? m_style & ~WS_DISABLED : m_style | WS_DISABLED;
  if (HWND hwnd = WindowHandle(this)) ::EnableWindow(hwnd, enable);
  Invalidate();
}

// The focus moves within the window, as a GTK window's does: a window that is not the active
// one is not brought forward, its control gets the focus at its next activation. A window
// whose own inner window (a control's) holds the focus keeps it there.
void CWnd::SetFocus() {
  HWND hwnd = WindowHandle(this);
  if (hwnd == nullptr) return;
  HWND root = ::GetAncestor(hwnd, GA_ROOT);
  NativeWindow* top = NativeWindow::Of(root);
  if (root != ::GetActiveWindow()) {
    if (top) top->pendingFocus = hwnd;
    return;
  }
  if (top) top->pendingFocus = nullptr;
  HWND focus = ::GetFocus();
  if (focus != hwnd && !::IsChild(hwnd, focus)) ::SetFocus(hwnd);
}

void CWnd::SetActiveWindow() {
  if (HWND hwnd = WindowHandle(this)) ::SetActiveWindow(hwnd);
}

bool CWnd::HasFocus() const {
  HWND hwnd = WindowHandle(this);
  return hwnd && ::GetFocus() == hwnd;
}

void CWnd::Invalidate() {
  if (HWND hwnd = WindowHandle(this)) InvalidateRect(hwnd, nullptr, FALSE);
}

void CWnd::SetWindowText(const std::u16string& text) {
  m_text = text;
  if (HWND hwnd = WindowHandle(this)) ::SetWindowTextW(hwnd, Wide(text));
  Invalidate();
}

void CWnd::SetWindowRgn(const Region& region) {
  HWND hwnd = WindowHandle(this);
  if (hwnd == nullptr) return;
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  for (const CRect& r : region.rects) {
    HRGN piece = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(shape, shape, piece, RGN_OR);
    DeleteObject(piece);
  }
  if (!::SetWindowRgn(hwnd, shape, TRUE)) DeleteObject(shape);  // the system owns it otherwise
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

void CWnd::SetTooltipText(const std::u16string& text) {
  if (m_native) SetNativeTooltip(m_native, text);
}

void CWnd::SetCapture() {
  if (HWND hwnd = WindowHandle(this)) ::SetCapture(hwnd);
}
CWnd* CWnd::GetCapture() {
  NativeWindow* native = NativeWindow::Of(::GetCapture());
  return native ? native->owner : nullptr;
}
void CWnd::ReleaseCapture() {
  ::ReleaseCapture();
}

bool CWnd::TrackMouseLeave(bool enable) {
  const bool was = m_trackingLeave;
  m_trackingLeave = enable;
  HWND hwnd = WindowHandle(this);
  if (!enable) return was;
  if (hwnd == nullptr) return false;
  TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, hwnd, 0};
  return TrackMouseEvent(&track);
}

CPoint CWnd::GetCursorPos() {
  POINT p{};
  ::GetCursorPos(&p);
  return {p.x, p.y};
}

CWnd* CWnd::WindowFromPoint(CPoint screen) {
  return WindowOfHandle(::WindowFromPoint({screen.x, screen.y}));
}

void CWnd::SetTimer(UINT_PTR id, UINT milliseconds) {
  if (HWND hwnd = WindowHandle(this)) ::SetTimer(hwnd, id, milliseconds, nullptr);
}

void CWnd::KillTimer(UINT_PTR id) {
  if (HWND hwnd = WindowHandle(this)) ::KillTimer(hwnd, id);
}

// The system's own move and size loops, straight to its procedure so that the window's
// handlers of WM_SYSCOMMAND don't start them again.
void CWnd::BeginMoveDrag() {
  if (!m_native || !m_native->topLevel) return;
  ::ReleaseCapture();
  ::DefWindowProcW(m_native->hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

void CWnd::BeginResizeDrag(int edge) {
  if (!m_native || !m_native->topLevel || edge < 1 || edge > 8) return;
  ::ReleaseCapture();
  ::DefWindowProcW(m_native->hwnd, WM_SYSCOMMAND, SC_SIZE | edge, 0);
}

bool CWnd::IsIconic() const {
  HWND hwnd = WindowHandle(this);
  return hwnd && ::IsIconic(hwnd);
}

void CWnd::FlashWindow(bool on) {
  if (!m_native || !m_native->topLevel) return;
  FLASHWINFO flash = {sizeof(flash), m_native->hwnd,
                      on ? static_cast<DWORD>(FLASHW_ALL | FLASHW_TIMERNOFG) : FLASHW_STOP, 0, 0};
  FlashWindowEx(&flash);
}

bool CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
  HWND hwnd = WindowHandle(this);
  ::WINDOWPLACEMENT system = {sizeof(system)};
  if (hwnd == nullptr || placement == nullptr || !::GetWindowPlacement(hwnd, &system)) return false;
  const POINT offset = WorkspaceOffset(hwnd);
  const RECT& r = system.rcNormalPosition;
  placement->showCmd = system.showCmd;
  placement->rcNormalPosition = {r.left + offset.x, r.top + offset.y, r.right + offset.x,
                                 r.bottom + offset.y};
  return true;
}

void CWnd::SetWindowPlacement(const WINDOWPLACEMENT& placement) {
  HWND hwnd = WindowHandle(this);
  ::WINDOWPLACEMENT system = {sizeof(system)};
  if (hwnd == nullptr || !::GetWindowPlacement(hwnd, &system)) return;
  const POINT offset = WorkspaceOffset(hwnd);
  const CRect& r = placement.rcNormalPosition;
  system.flags = 0;
  system.showCmd = placement.showCmd;
  system.rcNormalPosition = {r.left - offset.x, r.top - offset.y, r.right - offset.x,
                             r.bottom - offset.y};
  ::SetWindowPlacement(hwnd, &system);
  // A window minimised from maximised comes back maximised; normal means normal here.
  if (placement.showCmd == SW_SHOWNORMAL && ::IsZoomed(hwnd)) ::SetWindowPlacement(hwnd, &system);
  m_style = placement.showCmd == SW_HIDE ? m_style & ~WS_VISIBLE : m_style | WS_VISIBLE;
}

// The caller sets the rectangle; the window only has to stay a frameless popup meanwhile.
void CWnd::SetFullScreenState(bool on) {
  if (!on || !m_native || !m_native->topLevel) return;
  ModifyStyle(WS_CAPTION | WS_THICKFRAME, WS_POPUP);
  ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 0);
}

void CWnd::SetAppIcon() {
  HWND hwnd = WindowHandle(this);
  if (hwnd == nullptr || !m_native->topLevel) return;
  const struct {
    WPARAM which;
    int width, height;
  } sizes[] = {{ICON_BIG, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
               {ICON_SMALL, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)}};
  for (const auto& size : sizes) {
    if (HICON icon = AppIconHandle(size.width, size.height))
      ::SendMessageW(hwnd, WM_SETICON, size.which, reinterpret_cast<LPARAM>(icon));
  }
}

void CWnd::SetCursorForHit(int hit) {
  const wchar_t* name = SystemResource(IDC_ARROW);
  switch (hit) {
    case HTTOP:
    case HTBOTTOM:
      name = SystemResource(IDC_SIZENS);
      break;
    case HTLEFT:
    case HTRIGHT:
      name = SystemResource(IDC_SIZEWE);
      break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      name = SystemResource(IDC_SIZENWSE);
      break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      name = SystemResource(IDC_SIZENESW);
      break;
    default:
      break;
  }
  ::SetCursor(LoadCursorW(nullptr, name));
}

}  // namespace framework
