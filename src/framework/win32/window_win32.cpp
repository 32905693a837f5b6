// Windows on Win32: every window of the framework runs RoutedWindowProc, which hands the
// messages to CWnd::WindowProc in the framework's protocol (a CDC* in WM_PAINT, a CBrush* from
// WM_CTLCOLORDLG); CWnd::DefWindowProc ends in the procedure the window had from the system.
#include <windows.h>

#include <map>
#include <mutex>
#include <unordered_map>

#include "framework/win32/native_win32.h"
#include "framework/window.h"

namespace framework {
namespace {

constexpr wchar_t kWindowClass[] = L"FrameworkWindow";

const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// The system's cursors and icons are numbers in the shape of a name.
const wchar_t* SystemResource(const char* id) {
  return reinterpret_cast<const wchar_t*>(id);
}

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

void PublishHandle(const CWnd* window, HWND hwnd) {
  std::lock_guard<std::mutex> hold(HandlesLock());
  Handles()[window] = hwnd;
}

void WithdrawHandle(const CWnd* window) {
  std::lock_guard<std::mutex> hold(HandlesLock());
  Handles().erase(window);
}

// The in-place active objects of embedded controls, by the window that hosts each one; one
// reference each. Interface thread only.
std::map<HWND, IOleInPlaceActiveObject*>& ActiveObjects() {
  static std::map<HWND, IOleInPlaceActiveObject*> objects;
  return objects;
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

bool IsInputMessage(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// The framework's messages whose wParam or answer is a framework object, never a GDI handle.
bool IsFrameworkProtocol(UINT message) {
  return message == WM_PAINT || message == WM_ERASEBKGND || message == WM_CTLCOLORDLG;
}

COLORREF BackgroundColor(CWnd* window) {
  auto* brush = reinterpret_cast<CBrush*>(window->WindowProc(WM_CTLCOLORDLG, 0, CTLCOLOR_DLG));
  return brush ? brush->color : GetSysColor(COLOR_BTNFACE);
}

// Top-level windows fill their background from WM_CTLCOLORDLG; controls are offered
// WM_ERASEBKGND first. Both then paint through WM_PAINT on a DIB surface.
void PaintWindow(NativeWindow* native) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(native->hwnd, &paint);
  RECT client;
  ::GetClientRect(native->hwnd, &client);
  CWnd* window = native->owner;
  if (client.right > 0 && client.bottom > 0) {
    CDC::Surface surface(client.right, client.bottom);
    {
      CDC dc(&surface);
      const CRect all{0, 0, client.right, client.bottom};
      if (native->topLevel)
        dc.FillSolidRect(all, BackgroundColor(window));
      else if (!window->WindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0))
        dc.FillSolidRect(all, GetSysColor(COLOR_BTNFACE));
      window->WindowProc(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    }
    if (surface.dc) ::BitBlt(target, 0, 0, client.right, client.bottom, surface.dc, 0, 0, SRCCOPY);
  }
  EndPaint(native->hwnd, &paint);
}

// A brush in the colour the window answers WM_CTLCOLORDLG with, for the system's own use.
LRESULT SystemBackgroundBrush(NativeWindow* native) {
  const COLORREF color = BackgroundColor(native->owner);
  if (!native->backgroundBrush || native->backgroundColor != color) {
    if (native->backgroundBrush) DeleteObject(native->backgroundBrush);
    native->backgroundBrush = CreateSolidBrush(color);
    native->backgroundColor = color;
  }
  return reinterpret_cast<LRESULT>(native->backgroundBrush);
}

void Detach(NativeWindow* native) {
  SetActiveObject(native->hwnd, nullptr);
  SetWindowLongPtrW(native->hwnd, GWLP_USERDATA, 0);
  SetWindowLongPtrW(native->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native->systemProc));
  if (native->owner && native->owner->native() == native) {
    CWnd* owner = native->owner;
    native->owner = nullptr;
    owner->DestroyWindow();  // forgets the native side; the handle is already going
  }
  delete native;
}

// Messages the system sends in its own terms and the framework speaks in its protocol.
bool TranslateSystemMessage(NativeWindow* native, UINT message, LRESULT* result) {
  CWnd* window = native->owner;
  switch (message) {
    case WM_PAINT:
      PaintWindow(native);
      *result = 0;
      return true;
    case WM_ERASEBKGND:
      *result = 1;  // WM_PAINT covers the whole client area
      return true;
    case WM_CTLCOLORDLG:
      *result = SystemBackgroundBrush(native);
      return true;
    case WM_MOUSELEAVE:
      *result = 0;
      if (window->TrackMouseLeave(false)) window->WindowProc(message, 0, 0);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (!native->topLevel && ::GetFocus() != native->hwnd) ::SetFocus(native->hwnd);
      return false;
    default:
      return false;
  }
}

}  // namespace

LRESULT CALLBACK RoutedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* native = static_cast<NativeWindow*>(create->lpCreateParams);
    if (native) {
      native->hwnd = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native));
      PublishHandle(native->owner, hwnd);
    }
  }
  NativeWindow* native = NativeWindow::Of(hwnd);
  if (native == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  const WNDPROC system = native->systemProc;
  if (message == WM_NCDESTROY) {
    Detach(native);
    return CallWindowProcW(system, hwnd, message, wParam, lParam);
  }
  // Its CWnd has let go: the window is on its way out.
  if (native->owner == nullptr) return CallWindowProcW(system, hwnd, message, wParam, lParam);
  LRESULT result = 0;
  if (TranslateSystemMessage(native, message, &result)) return result;
  // The handler may end the window and its record; only the handle is used after it.
  const bool focusOfControl =
      (message == WM_SETFOCUS || message == WM_KILLFOCUS) && !native->topLevel;
  result = native->owner->WindowProc(message, wParam, lParam);
  if (focusOfControl && ::IsWindow(hwnd)) InvalidateRect(hwnd, nullptr, FALSE);
  return result;
}

const wchar_t* FrameworkWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass = {sizeof(windowClass)};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = RoutedWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, SystemResource(IDC_ARROW));
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered ? kWindowClass : nullptr;
}

CWnd* WindowOfHandle(HWND hwnd) {
  for (; hwnd; hwnd = ::GetParent(hwnd))
    if (NativeWindow* native = NativeWindow::Of(hwnd)) return native->owner;
  return nullptr;
}

bool PreTranslateInput(const ::MSG& message) {
  if (!IsInputMessage(message.message)) return false;
  CWnd* target = WindowOfHandle(message.hwnd);
  if (target == nullptr) return false;
  MSG msg{target, message.message, message.wParam, message.lParam, {message.pt.x, message.pt.y}};
  for (CWnd* window = target; window; window = window->GetParent())
    if (window->PreTranslateMessage(&msg)) return true;
  return false;
}

void SetActiveObject(HWND host, IOleInPlaceActiveObject* object) {
  auto& objects = ActiveObjects();
  auto found = objects.find(host);
  IOleInPlaceActiveObject* previous = found == objects.end() ? nullptr : found->second;
  if (previous == object) return;
  if (object) {
    object->AddRef();
    objects[host] = object;
  } else {
    objects.erase(host);
  }
  if (previous) previous->Release();
}

// As an MFC dialog with an ActiveX control does: the control that holds the focus gets the
// keys before the system turns them into characters.
bool TranslateForActiveObject(::MSG* message) {
  if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST) return false;
  auto& objects = ActiveObjects();
  if (objects.empty()) return false;
  for (HWND hwnd = message->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    auto found = objects.find(hwnd);
    if (found == objects.end()) continue;
    IOleInPlaceActiveObject* object = found->second;
    object->AddRef();  // the call may let the control go
    const bool consumed = object->TranslateAccelerator(message) == S_OK;
    object->Release();
    return consumed;
  }
  return false;
}

bool TranslateInput(::MSG* message) {
  return PreTranslateInput(*message) || TranslateForActiveObject(message);
}

// ---- NativeWindow ----------------------------------------------------------------------

NativeWindow::~NativeWindow() {
  if (hasTray) {
    NOTIFYICONDATAW icon = {sizeof(icon)};
    icon.hWnd = hwnd;
    icon.uID = trayId;
    Shell_NotifyIconW(NIM_DELETE, &icon);
  }
  if (tooltip) ::DestroyWindow(tooltip);
  if (backgroundBrush) DeleteObject(backgroundBrush);
}

NativeWindow* NativeWindow::Attach(CWnd* window, HWND hwnd, WNDPROC systemProc) {
  auto* native = window->m_native;
  native->hwnd = hwnd;
  native->systemProc = systemProc;
  PublishHandle(window, hwnd);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native));
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RoutedWindowProc));
  return native;
}

NativeWindow* NativeWindow::Of(HWND hwnd) {
  return hwnd ? reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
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
  if (parentHandle == nullptr || m_native || !FrameworkWindowClass()) return false;
  NativeWindow::Adopt(this, parent, style, 0, false);
  m_controlId = controlId;
  m_text = text;
  NativeWindow* native = m_native;
  HWND hwnd = CreateWindowExW(0, kWindowClass, Wide(text), (style & ~WS_POPUP) | WS_CHILD,
                              rect.left, rect.top, rect.Width(), rect.Height(), parentHandle,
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

void CWnd::SetFocus() {
  if (HWND hwnd = WindowHandle(this)) ::SetFocus(hwnd);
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
