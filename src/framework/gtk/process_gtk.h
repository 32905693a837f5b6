// Starting programs on GTK: the one way this program starts another.
#pragma once

#include <glib.h>

namespace framework {

// Starts `argv` without waiting for it to end; `sources` of ours go along as its descriptors
// `targets`. glib learns through a pipe that the program runs, and its pipes are made
// close-on-exec here: the web engine starts its processes with every other descriptor kept,
// and one it starts meanwhile would hold the pipe, and this start, for as long as it runs.
bool SpawnUnwatched(gchar** argv, GSpawnFlags flags, const gint* sources = nullptr,
                    const gint* targets = nullptr, gsize fds = 0);

}  // namespace framework
