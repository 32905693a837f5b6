// The keyboard and the clock as the client's windows read them, keys that reach a window from
// anywhere on the desktop, and keys a dialog hands on.
#pragma once

#include <cstdint>

#include "framework/types.h"

namespace framework {

class CWnd;
struct MSG;

// Whether VK_SHIFT, VK_CONTROL or the left mouse button (VK_LBUTTON) is held down now.
bool IsKeyDown(UINT virtualKey);

// Milliseconds since some fixed moment, wrapping as the Windows tick count does.
uint32_t GetTickCount();

// A system-wide hot key; WM_HOTKEY with `id` reaches `window` when it is pressed anywhere.
bool RegisterHotKey(CWnd* window, int id, UINT modifiers, UINT virtualKey);

// Hands a key message that a dialog took to its target, as the dialog manager does; called
// from the dialog's pre-translation of the message being filtered.
void DispatchDialogKey(const MSG& msg);

}  // namespace framework
