/*
 * Starts programs through one glib call that returns without waiting for the child, and gives this
 * process's id.
 */
#include "framework/gtk/process_gtk.h"

#include <unistd.h>

#include "framework/process.h"

namespace framework {

bool SpawnUnwatched(gchar** argv, GSpawnFlags flags, const gint* sources, const gint* targets,
                    gsize fds) {
  return g_spawn_async_with_pipes_and_fds(
      nullptr, argv, nullptr, GSpawnFlags(flags | G_SPAWN_CLOEXEC_PIPES), nullptr, nullptr, -1, -1,
      -1, sources, targets, fds, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool StartProcess(const std::string& path) {
  gchar* argv[] = {const_cast<gchar*>(path.c_str()), nullptr};
  // Without G_SPAWN_SEARCH_PATH, `path` must name the file itself; PATH isn't searched.
  return SpawnUnwatched(argv, G_SPAWN_DEFAULT);
}

unsigned ProcessId() {
  return static_cast<unsigned>(getpid());
}

}  // namespace framework
