// The desktop shortcut step against a real folder: the platform's link files are written and
// read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/shortcut.h"
#include "base/file.h"
#include "framework/desktop_link.h"
#include "framework/file_system.h"
#include "test_support.h"

namespace {

const char kSep = framework::kPathSeparator;

// Gives each test a desktop folder of its own and an executable path to link to. The tests call
// EnsureDesktopShortcut and then judge it by the link files in that folder, so nothing touches the
// real desktop.
class ShortcutTest : public ::testing::Test {
 protected:
  // Folders named outside any one code page, as a player's profile and install folder may be.
  void SetUp() override {
    // The test's name in the path keeps the folders of different tests apart.
    m_desktop = testing_support::TempFolder() + kSep + "桌面 Ελληνικά-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(framework::EnsurePrivateFolder(m_desktop));
    // A run that was broken off may have left links behind, and the tests count them.
    Clear();
    // SetUp makes up the path and creates no file there; the tests compare link targets as paths.
    m_executable = testing_support::TempFolder() + kSep + "游戏" + kSep + "Game Client.exe";
    // This setting switches the step on; with false, EnsureDesktopShortcut writes nothing.
    m_settings.BoLihk = true;
  }
  void TearDown() override { framework::RemoveFolder(m_desktop); }
  void Clear() {
    std::vector<std::string> names;
    framework::ListLinkFiles(m_desktop, &names);
    // ListLinkFiles gives bare file names, so the folder has to be put in front again.
    for (const std::string& name : names) base::RemoveFile(m_desktop + kSep + name);
  }
  std::vector<std::string> Links() {
    std::vector<std::string> names;
    framework::ListLinkFiles(m_desktop, &names);
    return names;
  }
  // Takes the name without its extension, which differs between the platforms.
  std::string Link(const std::string& name) {
    return m_desktop + kSep + name + framework::kLinkExtension;
  }
  std::string m_desktop, m_executable;
  config::GlobalSettings m_settings;
};

TEST(ShortcutName, FromInitnameOrTheExecutable) {
  EXPECT_EQ(app::ShortcutName("演示游戏", "C:\\Games\\game.exe"), "演示游戏");
  EXPECT_EQ(app::ShortcutName("", "C:\\Games\\game.exe"), "game");
  // A file without an extension keeps its whole name.
  EXPECT_EQ(app::ShortcutName("", "/opt/games/launcher"), "launcher");
  // The dot in the folder "v1.2" must not be taken for the start of the extension; just the one in
  // the last part counts.
  EXPECT_EQ(app::ShortcutName("", "/opt/games/v1.2/client.bin"), "client");
  // A name that would lead out of the desktop folder is not taken.
  for (const char* initname : {"../.config/autostart/x", "a/b", "a\\b", "..", ".", "C:x"})
    EXPECT_EQ(app::ShortcutName(initname, "/opt/games/launcher"), "launcher") << initname;
}

// The order is initname, then title, then the executable's name, and each name is tested by
// itself: in the last case both brand names are paths, so "client" is left.
TEST(DataFolderName, TheBrandsNameBeforeTheExecutables) {
  const struct {
    const char* initname;
    const char* title;
    const char* executable;
    const char* expected;
  } cases[] = {
      {"演示游戏", "Demo", "/opt/games/client (1)", "演示游戏"},
      {"", "Demo Game", "/home/p/Downloads/client (1)", "Demo Game"},
      {"", "", "/home/p/Downloads/client (1)", "client (1)"},
      // A name that is a path is passed over, as for the shortcut.
      {"../../.config", "Demo", "/opt/games/client", "Demo"},
      {"a/b", "x/../y", "/opt/games/client", "client"},
  };
  for (const auto& c : cases) {
    config::GlobalSettings settings;
    // Both settings are fixed character arrays; snprintf cuts a name that is too long and still
    // ends it with a zero.
    std::snprintf(settings.initname, sizeof settings.initname, "%s", c.initname);
    std::snprintf(settings.title, sizeof settings.title, "%s", c.title);
    EXPECT_EQ(app::DataFolderName(settings, c.executable), c.expected) << c.initname << c.title;
  }
}

TEST_F(ShortcutTest, AnInitnameWithAPathStaysOnTheDesktop) {
  // Joined to the desktop folder, this name would put the link one level above it. The step drops
  // the name and uses the executable's, "Game Client", instead.
  std::snprintf(m_settings.initname, sizeof m_settings.initname, "..%cescaped", kSep);
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "");
  EXPECT_EQ(Links(),
            std::vector<std::string>{"Game Client" + std::string(framework::kLinkExtension)});
  // Looks in the parent folder as well, since Links() sees the desktop folder alone.
  EXPECT_FALSE(framework::FileExists(m_desktop + kSep + ".." + kSep + "escaped" +
                                     framework::kLinkExtension));
}

#ifdef _WIN32
TEST_F(ShortcutTest, APercentInThePathIsFoundAgain) {
  m_executable = testing_support::TempFolder() + kSep + "100% game.exe";
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "");
  std::string target;
  // The target has to come back exactly as written, percent sign included, because the second call
  // recognises the link by comparing it with the executable's path.
  ASSERT_TRUE(framework::ReadLinkTarget(Link("100% game"), &target));
  EXPECT_EQ(target, m_executable);
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "");
  EXPECT_EQ(Links().size(), 1u);
}
#else
// GLib checks an entry's program before it expands "%%": such an entry would never start, and
// a path that isn't UTF-8 can't be written in one.
TEST_F(ShortcutTest, NoEntryIsWrittenForAPathNoDesktopCouldStart) {
  // One name for each reason: the percent sign, a byte that can't occur in UTF-8, and a line
  // break, which would end the entry's line in the middle of the path.
  for (const char* name : {"100% game", "game\xFF", "two\nlines"}) {
    m_executable = testing_support::TempFolder() + kSep + name;
    // LinkTargetProblem answers with a reason, and an empty answer means that the path can be
    // written. EnsureDesktopShortcut must then leave the desktop empty instead of writing a dead
    // entry.
    EXPECT_FALSE(framework::LinkTargetProblem(m_executable).empty()) << name;
    app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "");
    EXPECT_EQ(Links(), std::vector<std::string>{}) << name;
  }
  // Blanks, dollar signs and quotes are no obstacle and must not be refused along with the others.
  EXPECT_EQ(framework::LinkTargetProblem(testing_support::TempFolder() + "/My Game $1 \"x\"/c"),
            "");
}
#endif

TEST_F(ShortcutTest, WritesOnceAndFindsItAgain) {
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "");
  ASSERT_EQ(Links(),
            std::vector<std::string>{"Game Client" + std::string(framework::kLinkExtension)});
  std::string target;
  ASSERT_TRUE(framework::ReadLinkTarget(Link("Game Client"), &target));
  EXPECT_EQ(target, m_executable);
  EXPECT_TRUE(app::LinkExistsOnDesktop(m_executable, m_desktop));
  // The second call finds the link of the first by its target and writes nothing more.
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "");
  EXPECT_EQ(Links().size(), 1u);
}

#ifndef _WIN32
// Desktops show the entry with the brand's icon and group the client's windows under it.
TEST_F(ShortcutTest, TheDesktopEntryNamesTheIconAndTheWindowClass) {
  // The last argument is the icon's path. The window class comes from the executable's name, here
  // "Game Client".
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "/data/icon.png");
  const auto bytes = testing_support::ReadFileBytes(Link("Game Client"));
  const std::string entry(bytes.begin(), bytes.end());
  // The line breaks around the text make sure that a whole line matches, not a part of a longer
  // one.
  EXPECT_NE(entry.find("\nIcon=/data/icon.png\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nStartupWMClass=Game Client\n"), std::string::npos) << entry;
}
#endif

TEST_F(ShortcutTest, ALinkUnderAnotherNameCounts) {
  // The link is found by its target, not by its name, so a link the player has renamed doesn't
  // bring a second one.
  ASSERT_TRUE(framework::CreateDesktopLink(m_executable, Link("my game"), {"my game"}));
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "");
  EXPECT_EQ(Links().size(), 1u);
}

TEST_F(ShortcutTest, NothingIsWrittenWhenTheStepHasNothingToDo) {
  // Two conditions stop the step, each tried alone: the setting is off, or the folder in the
  // fourth argument is the desktop itself. The setting goes back to true in between, or the second
  // check would pass for the first reason.
  m_settings.BoLihk = false;
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "");
  EXPECT_TRUE(Links().empty());
  m_settings.BoLihk = true;
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, m_desktop, "");
  EXPECT_TRUE(Links().empty());
}

TEST_F(ShortcutTest, ALinkOfTheSameNameToAnotherProgramIsReplaced) {
  const std::string other = testing_support::TempFolder() + kSep + "other.exe";
  ASSERT_TRUE(framework::CreateDesktopLink(other, Link("Game Client"), {"Game Client"}));
  // The name alone doesn't count: a link to other.exe is no link to this executable.
  EXPECT_FALSE(app::LinkExistsOnDesktop(m_executable, m_desktop));
  app::EnsureDesktopShortcut(m_settings, m_executable, m_desktop, "elsewhere", "");
  std::string target;
  ASSERT_TRUE(framework::ReadLinkTarget(Link("Game Client"), &target));
  EXPECT_EQ(target, m_executable);
  // The new link takes the place of the old one under the same name, so there is still one file.
  EXPECT_EQ(Links().size(), 1u);
}

TEST_F(ShortcutTest, MissingFolderOrExecutableFindsNothing) {
  // A folder that can't be listed simply holds no link, and an empty path matches none; neither is
  // treated as an error.
  EXPECT_FALSE(app::LinkExistsOnDesktop(m_executable, m_desktop + kSep + "missing"));
  EXPECT_FALSE(app::LinkExistsOnDesktop("", m_desktop));
}

}  // namespace
