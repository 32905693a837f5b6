// The start-up step that makes sure the desktop holds a shortcut to the client.
#pragma once

#include <string>

#include "config/settings.h"

namespace app {

// One plain file name on every platform: not empty, not "." or "..", no control characters
// and none of \ / : * ? " < > |.
bool IsPlainShortcutName(const std::string& name);

// initname when it is a plain file name, else the executable's file name without its
// extension.
std::string ShortcutName(const std::string& initname, const std::string& executablePath);

// The name of the brand's data folder: initname, else the title, when one is a plain file
// name; else the executable's name. Not the executable's first, so that a renamed or
// re-downloaded copy of the same brand finds its data.
std::string DataFolderName(const config::GlobalSettings& settings,
                           const std::string& executablePath);

// Whether a link file in `desktop` starts `executable` (exact, case-sensitive). At most 1001
// link files are examined.
bool LinkExistsOnDesktop(const std::string& executable, const std::string& desktop);

// Writes desktop/<name><extension> unless the step has nothing to do: the current directory is
// the desktop, BoLihk is off, or a link to the executable is there already. The link shows
// `iconFile` where the desktop takes icons as files (empty: the desktop's default).
void EnsureDesktopShortcut(const config::GlobalSettings& settings, const std::string& executable,
                           const std::string& desktop, const std::string& currentDirectory,
                           const std::string& iconFile);

}  // namespace app
