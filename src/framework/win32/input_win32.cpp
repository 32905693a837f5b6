// Input on Win32: the filter every message loop runs ahead of dispatch, the keys an embedded
// control's accelerators see first, the keyboard's state, ticks and the system-wide hot key.
#include <windows.h>

#include <map>
#include <utility>

#include "framework/input.h"
#include "framework/win32/native_win32.h"
#include "framework/window.h"

namespace framework {
namespace {

// The in-place active objects of embedded controls, by the window that hosts each one; one
// reference each. Interface thread only.
std::map<HWND, IOleInPlaceActiveObject*>& ActiveObjects() {
  static std::map<HWND, IOleInPlaceActiveObject*> objects;
  return objects;
}

// The message the filters are looking at: a dialog that takes a key hands on the system's
// own record of it, whose target may be a window inside a control (the page's).
const ::MSG* g_filtered = nullptr;

bool IsKeyMessage(UINT message) {
  return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

bool IsInputMessage(UINT message) {
  return IsKeyMessage(message) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// As an MFC dialog with an ActiveX control does: the control that holds the focus gets the
// keys before the system turns them into characters.
bool TranslateForActiveObject(::MSG* message) {
  if (!IsKeyMessage(message->message)) return false;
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

}  // namespace

bool PreTranslateInput(const ::MSG& message) {
  if (!IsInputMessage(message.message)) return false;
  CWnd* target = WindowOfHandle(message.hwnd);
  if (target == nullptr) return false;
  MSG msg{target, message.message, message.wParam, message.lParam, {message.pt.x, message.pt.y}};
  // A handler may run a loop of its own, which filters messages of its own meanwhile.
  const ::MSG* outer = std::exchange(g_filtered, &message);
  const bool taken = PreTranslateThroughParents(&msg);
  g_filtered = outer;
  return taken;
}

// The control's accelerators first, as the dialog manager of an MFC dialog offers them; what
// they leave is translated and dispatched to the key's target.
void DispatchDialogKey(const MSG& msg) {
  ::MSG message{};
  if (g_filtered && WindowOfHandle(g_filtered->hwnd) == msg.hwnd) {
    message = *g_filtered;
  } else {
    message.hwnd = WindowHandle(msg.hwnd);
    message.time = static_cast<DWORD>(GetMessageTime());
    message.pt = {msg.pt.x, msg.pt.y};
  }
  // As the filters left it.
  message.message = msg.message;
  message.wParam = msg.wParam;
  message.lParam = msg.lParam;
  if (message.hwnd == nullptr || TranslateForActiveObject(&message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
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

bool IsKeyDown(UINT virtualKey) {
  return (GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0;
}

uint32_t GetTickCount() {
  return ::GetTickCount();
}

bool RegisterHotKey(CWnd* window, int id, UINT modifiers, UINT virtualKey) {
  HWND hwnd = WindowHandle(window);
  return hwnd && ::RegisterHotKey(hwnd, id, modifiers, virtualKey);
}

}  // namespace framework
