/*
 * Starts another program without waiting for it to end, and reports this process's own id, through
 * GLib and POSIX.
 */
#include <glib.h>
#include <unistd.h>

#include "framework/process.h"

namespace framework {

bool StartProcess(const std::string& path) {
  gchar* argv[] = {const_cast<gchar*>(path.c_str()), nullptr};
  return g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
}

unsigned ProcessId() {
  return static_cast<unsigned>(getpid());
}

}  // namespace framework
