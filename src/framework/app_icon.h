// The client's face on the desktop: the icon of its windows and tray icon, and the class its
// windows are grouped by.
#pragma once

#include <string>

#include "framework/bitmap.h"

namespace framework {

// Windows made and tray icons added from now on show `picture`; until then, and for an invalid
// picture, they show the executable's own icon (resource 128).
void SetAppIconPicture(const Bitmap& picture);

// Writes the icon in use to `path` as a PNG file, replacing the file as a whole. Linux desktop
// entries and tray hosts take icons as files; Windows links take the executable's icon, so
// there it writes nothing and answers false.
bool SaveAppIconFile(const std::string& path);

// The icon file last saved; empty before.
const std::string& AppIconFile();

// The class that desktops group the client's windows by and match a desktop entry's
// StartupWMClass against (WM_CLASS on X11); Windows has no such name. Call before any window
// is made.
void SetAppWindowClass(const std::string& name);

}  // namespace framework
