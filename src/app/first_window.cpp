#include "app/first_window.h"

#include "base/text.h"
#include "framework/file_system.h"

namespace app {

FirstWindow ChooseFirstWindow(const std::string& firstUrl, const std::u16string& commandLineUrl) {
  if (firstUrl.size() > 2) return {FirstWindow::kGame, firstUrl};
  if (firstUrl.size() == 1 && !commandLineUrl.empty())
    return {FirstWindow::kGame, base::Utf16ToAnsi(commandLineUrl)};
  return {FirstWindow::kLauncher, {}};
}

}  // namespace app

const char kUpdateBackupName[] = "Launcher_back_up.exe";
const char kUpdateScriptName[] = "Launcher_update.bat";

void RemoveUpdateLeftovers(const std::string& directory) {
  if (directory.empty()) return;  // an unknown folder, not the root of the drive
  for (const char* name : {kUpdateBackupName, kUpdateScriptName}) {
    std::string path = directory + framework::kPathSeparator + name;
    if (framework::FileExists(path)) framework::RemoveFile(path);
  }
}
