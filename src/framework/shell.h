// The desktop around the client's windows: its screens, the part of them panels leave, and
// its default handlers for links and files.
#pragma once

#include <string>

#include "framework/types.h"

namespace framework {

class CWnd;

// Opens a URL or file with the desktop's default handler, as the shell's "open" verb does.
bool ShellOpen(const std::u16string& target);

// The desktop area not taken by panels, in screen coordinates, of the primary monitor.
CRect GetWorkArea();
CSize GetScreenSize();
// The same of the monitor that holds most of `window` (its place on the screen, and the part
// panels leave), so that a window maximised or made full screen stays on its own monitor.
CRect GetMonitorRect(const CWnd* window);
CRect GetWorkArea(const CWnd* window);

}  // namespace framework
