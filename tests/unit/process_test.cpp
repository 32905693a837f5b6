// Starting a process, or opening a file, while another thread starts long-lived programs that
// keep every descriptor not marked close-on-exec, as the web engine starts its processes.
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/file.h"
#include "framework/process.h"

namespace {

// What a running process's descriptors beyond its standard streams name.
std::set<std::string> DescriptorsOf(GPid pid) {
  std::set<std::string> named;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return named;
  while (dirent* entry = readdir(dir)) {
    if (std::atoi(entry->d_name) <= 2) continue;
    char target[256] = {};
    const std::string link = folder + "/" + entry->d_name;
    if (readlink(link.c_str(), target, sizeof target - 1) > 0) named.insert(target);
  }
  closedir(dir);
  return named;
}

// A `sleep` that keeps what it inherits, started the way the engine starts its processes; what
// it holds once it runs; then it is ended.
std::set<std::string> WhatALongLivedProgramInherits() {
  gchar* argv[] = {const_cast<gchar*>("/bin/sleep"), const_cast<gchar*>("30"), nullptr};
  GPid pid = 0;
  if (!g_spawn_async(nullptr, argv, nullptr,
                     GSpawnFlags(G_SPAWN_LEAVE_DESCRIPTORS_OPEN | G_SPAWN_DO_NOT_REAP_CHILD),
                     nullptr, nullptr, &pid, nullptr))
    return {"(not started)"};
  // /bin/sleep runs once its command line says so; before that, /proc still shows the spawner.
  std::string program;
  for (int i = 0; i < 2000 && program.find("sleep") == std::string::npos; ++i) {
    gchar* text = nullptr;
    if (g_file_get_contents(("/proc/" + std::to_string(pid) + "/comm").c_str(), &text, nullptr,
                            nullptr))
      program = text;
    g_free(text);
    if (program.find("sleep") == std::string::npos) g_usleep(100);
  }
  std::set<std::string> named = DescriptorsOf(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return named;
}

TEST(StartProcess, LeavesNoPipeOfItsOwnInProgramsStartedMeanwhile) {
  // What such a program inherits from the test itself, with nothing else starting.
  const std::set<std::string> own = WhatALongLivedProgramInherits();
  std::atomic<bool> done{false};
  std::set<std::string> leaked;
  std::thread engine([&] {
    while (!done) {
      for (const std::string& named : WhatALongLivedProgramInherits())
        if (named.rfind("pipe:", 0) == 0 && own.count(named) == 0) leaked.insert(named);
    }
  });
  // Each start waits until its program runs; a pipe it left to a `sleep` would hold it there
  // until that `sleep` is ended.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(framework::StartProcess("/bin/true"));
  done = true;
  engine.join();
  EXPECT_THAT(leaked, testing::IsEmpty());
}

TEST(OpenFile, AnOpenFileStaysOutOfProgramsStartedMeanwhile) {
  const std::string path = testing::TempDir() + "open-while-starting.txt";
  for (const char* mode : {"wb", "rb", "ab"}) {
    std::FILE* file = base::OpenFile(path, mode);
    ASSERT_NE(file, nullptr) << mode;
    const std::set<std::string> inherited = WhatALongLivedProgramInherits();
    std::fclose(file);
    EXPECT_THAT(inherited,
                testing::Not(testing::Contains(testing::HasSubstr("open-while-starting.txt"))))
        << mode;
  }
  base::RemoveFile(path);
}

}  // namespace
