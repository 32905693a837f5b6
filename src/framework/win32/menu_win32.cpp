// Popup menus on Win32: the system's own, answered as WM_COMMAND once it closes.
#include <windows.h>

#include "framework/menu.h"
#include "framework/win32/native_win32.h"

namespace framework {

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

}  // namespace framework
