// The client's icon in the desktop's notification area.
#pragma once

#include <string>

#include "framework/types.h"

namespace framework {

class CMenu;
class CWnd;

// The notification-area icon of a window. A click on it arrives as `callbackMessage` with
// wParam `id` and lParam WM_LBUTTONUP; a right click, with WM_RBUTTONUP, and the window then
// shows `menu` itself. Trays that show a menu of their own (StatusNotifierItem hosts) show
// `menu`, led by an entry named `tip` that stands for the click; its commands reach the
// window as WM_COMMAND. Adding it again keeps one icon.
bool AddTrayIcon(CWnd* window, UINT id, UINT callbackMessage, const std::u16string& tip,
                 const CMenu& menu);

}  // namespace framework
