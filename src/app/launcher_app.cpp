/*
 * Runs the client's start-up in one fixed order: sockets and imaging, removal of update leftovers,
 * configuration, data folder and log, icon and desktop shortcut, then the windows. InitInstance
 * drives it all and returns false on every path, because the windows run and close inside
 * RunWindows. The settings parsed from the package name the data folder, and the log, the update
 * folder and the saved icon depend on that folder.
 */
#include "app/launcher_app.h"

#include <algorithm>

#include "app/shortcut.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "framework/app_icon.h"
#include "framework/desktop_link.h"
#include "framework/file_system.h"
#include "framework/message_box.h"
#include "game/game_dialog.h"
#include "launcher/launcher_dialogs.h"
#include "update/update_run.h"

namespace app {

namespace {

void ShowStartupFailure(const std::string& text) {
  // Logged first, so the failure is on record before the message box is shown.
  base::Log("start-up failed: " + text);
  framework::ShowMessageBox(nullptr, base::Utf8ToUtf16(text),
                            base::Utf8ToUtf16(config::kStartupCaption), MB_OK);
}

}  // namespace

LauncherApp::LauncherApp() {
  // Set in the constructor, so it is in place before InitInstance first uses the package.
  config.SetFailureReporter([this](const std::string& text) {
    // A brand that can't be read names no folder: the log goes to the program's.
    if (dataFolder.empty()) OpenDataFolder("");
    ShowStartupFailure(text);
  });
}

bool LauncherApp::InitInstance() {
  framework::InitCommonControls();
  framework::CWinApp::InitInstance();
  if (!framework::SocketInit()) {
    framework::ShowMessageBox(nullptr, u"Windows Sockets could not be initialised.",
                              base::Utf8ToUtf16(AppName()), MB_OK);
    return false;
  }
  // A failure here doesn't end the run; the result is kept so that its log line follows the
  // "start:" line.
  const bool pagesCanShow = framework::EnableControlContainer();
  gdiplusToken = framework::ImagingStartup();
  const std::string currentDirectory = framework::CurrentDirectory();
  base::Log("start: " + framework::ModulePath());  // held until the brand names the folder
  if (!pagesCanShow) base::Log("start: the system's embedding service (OLE) failed; no page shows");
  // Where the swap left them, and where the current folder has them as the system has it.
  update::RemoveUpdateLeftovers(base::FolderOf(framework::ModulePath()));
  update::RemoveUpdateLeftovers(currentDirectory);
  if (!LoadConfiguration()) return false;
  update::PrepareUpdateFolder(dataFolder);
  base::Log(std::string("start: brand \"") + config.settings.title + "\", version " +
            config.settings.version);
  // ApplyBrandFace is an argument, so the icon and window class are set before the shortcut step
  // begins, even when that step then finds nothing to do.
  app::EnsureDesktopShortcut(config.settings, framework::ModulePath(), framework::DesktopFolder(),
                             currentDirectory, ApplyBrandFace());

  framework::CCommandLineInfo commandLine;
  ParseCommandLine(commandLine);
  RunWindows(app::ChooseFirstWindow(config.settings.firstUrl, commandLine.m_strFileName));
  return false;
}

bool LauncherApp::LoadConfiguration() {
  // Each step needs the one before it, and the first failure skips the rest.
  if (!config.OpenArchive() || !config.LoadConfigText() || !config.ParseSettings()) {
    // Failures the player is shown were logged with their message.
    if (!config.quietFailure.empty()) {
      // Without a folder the log has no file, and the held lines would never be written.
      if (dataFolder.empty()) OpenDataFolder("");
      base::Log("start-up failed: " + config.quietFailure);
    }
    return false;
  }
  OpenDataFolder(app::DataFolderName(config.settings, framework::ModulePath()));
  // Read after the folder is opened, so that a failure reported here goes to the brand's log.
  return config.ReadPictureMember(config::kLauncherImage, &launcherPicture);
}

void LauncherApp::OpenDataFolder(const std::string& brandName) {
  // The name must be given before AppDataFolder is asked for the path. An empty brand gives an
  // empty move, so no move is logged below.
  const framework::DataFolderMove move =
      brandName.empty() ? framework::DataFolderMove{} : framework::NameAppDataFolder(brandName);
  dataFolder = framework::AppDataFolder();
  if (dataFolder.empty()) return;
  base::SetLogFile(dataFolder + framework::kPathSeparator + "client.log");
  if (!move.from.empty())
    base::Log("start: the data kept in " + move.from +
              (move.moved ? " moved to " + dataFolder
                          : " could not be moved to " + dataFolder + "; they stay there"));
}

std::string LauncherApp::ApplyBrandFace() {
  std::vector<uint8_t> png;
  // A package without an icon is no error and logs nothing. The size in the PNG header is checked
  // before decoding, so an oversized picture is never unpacked; the longer side decides.
  if (config.ReadMember(config::kBrandIcon, &png)) {
    framework::Bitmap icon;
    uint32_t width = 0, height = 0;
    if (framework::PngHeaderSize(png.data(), png.size(), &width, &height) &&
        std::max(width, height) > static_cast<uint32_t>(config::kMaxBrandIconSide))
      base::Log("start: icon.png is " + std::to_string(width) + " x " + std::to_string(height) +
                " px, over " + std::to_string(config::kMaxBrandIconSide) +
                " a side; the built-in icon is shown");
    else if (framework::DecodePng(png.data(), png.size(), &icon))
      framework::SetAppIconPicture(icon);
    else
      base::Log("start: icon.png can't be decoded; the built-in icon is shown");
  }
  // With an initname such as "a/b", which is no plain file name, a program at /opt/game.bin gets
  // the class "game".
  framework::SetAppWindowClass(
      app::ShortcutName(config.settings.initname, framework::ModulePath()));
  if (dataFolder.empty()) return "";
  const std::string iconFile = dataFolder + framework::kPathSeparator + "icon.png";
  return framework::SaveAppIconFile(iconFile) ? iconFile : "";
}

int LauncherApp::ExitInstance() {
  // The token is still 0 when the sockets failed, since imaging starts after them; the base
  // class's exit step is then skipped too.
  if (gdiplusToken == 0) return 0;
  framework::ImagingShutdown(gdiplusToken);
  return framework::CWinApp::ExitInstance();
}

}  // namespace app
