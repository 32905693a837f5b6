/*
 * Turns brand settings into file names and puts a link to the executable on the desktop. Both
 * names pass through IsPlainShortcutName, and one that fails is replaced by the next choice, down
 * to the executable's own name. The shortcut is a convenience: when it can't be made, the reason
 * is logged and start-up goes on.
 */
#include "app/shortcut.h"

#include <cstring>
#include <vector>

#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "framework/desktop_link.h"
#include "framework/file_system.h"

namespace app {

namespace {
constexpr int kScanLimit = 1000;  // the scan stops once more than this many were examined
}  // namespace

bool IsPlainShortcutName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Read as unsigned, because UTF-8 bytes from 0x80 up would be negative in a signed char and be
  // refused as control characters. The first test also catches a null byte, which strchr would
  // otherwise find as the end of its list.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c)) return false;
  return true;
}

std::string ShortcutName(const std::string& initname, const std::string& executablePath) {
  if (IsPlainShortcutName(initname)) return initname;
  return base::StemOf(base::FileNameOf(executablePath));
}

std::string DataFolderName(const config::GlobalSettings& settings,
                           const std::string& executablePath) {
  if (IsPlainShortcutName(settings.initname)) return settings.initname;
  if (IsPlainShortcutName(settings.title)) return settings.title;
  // The empty name fails the check, which leaves the executable's name.
  return ShortcutName("", executablePath);
}

bool LinkExistsOnDesktop(const std::string& executable, const std::string& desktop) {
  std::vector<std::string> names;
  // A desktop that can't be listed counts as holding no link, so the caller goes on to write one.
  if (executable.empty() || desktop.empty() || !framework::ListLinkFiles(desktop, &names))
    return false;
  int examined = 0;
  for (const std::string& name : names) {
    std::string target;
    // A link that can't be read is passed over but still counts towards the limit.
    if (framework::ReadLinkTarget(desktop + framework::kPathSeparator + name, &target) &&
        target == executable)
      return true;
    if (++examined > kScanLimit) return false;
  }
  return false;
}

void EnsureDesktopShortcut(const config::GlobalSettings& settings, const std::string& executable,
                           const std::string& desktop, const std::string& currentDirectory,
                           const std::string& iconFile) {
  // Tested first because it costs nothing, while the search below opens the links one by one.
  if (currentDirectory == desktop || !settings.BoLihk) return;
  if (desktop.empty() || LinkExistsOnDesktop(executable, desktop)) return;
  const std::string problem = framework::LinkTargetProblem(executable);
  if (!problem.empty()) {
    base::Log("start: no desktop shortcut: " + problem + ", which a shortcut can't start");
    return;
  }
  // A name that isn't one plain file name (a path, "..") would put the link elsewhere.
  const std::string name = ShortcutName(settings.initname, executable);
  if (!framework::CreateDesktopLink(
          executable, desktop + framework::kPathSeparator + name + framework::kLinkExtension,
          {name, iconFile, name}))
    base::Log("start: the desktop shortcut could not be written in " + desktop);
}

}  // namespace app
