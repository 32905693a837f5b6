// On Linux the script is a POSIX sh script run by /bin/sh.
#include <glib.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "base/file.h"
#include "framework/file_system.h"
#include "framework/gtk/process_gtk.h"
#include "framework/process.h"
#include "update/replacement.h"
#include "update/update_rules.h"

namespace update {

bool StartReplacementScript(const std::string& folder, const std::string& downloaded,
                            bool startAfter, framework::FileLock lock) {
  const std::string script = folder + "/" + kScriptName;
  base::RemoveFile(script);  // one left by an earlier run
  FILE* file = framework::OpenNewFile(script);
  if (file == nullptr) return false;
  const std::string text = PosixScript(framework::ModulePath(), downloaded, folder, startAfter,
                                       static_cast<long>(framework::ProcessId()));
  const bool written = std::fputs(text.c_str(), file) >= 0;
  if (std::fclose(file) != 0 || !written) {
    base::RemoveFile(script);
    return false;
  }
  // The script's path is one argument, never parsed by a shell. The lock goes along as
  // descriptor 3 and stays held while the script runs.
  gchar* argv[] = {const_cast<gchar*>("/bin/sh"), const_cast<gchar*>(script.c_str()), nullptr};
  const gint source[] = {static_cast<gint>(lock)}, target[] = {3};
  if (framework::SpawnUnwatched(argv, G_SPAWN_DEFAULT, source, target,
                                lock == framework::kNoLock ? 0 : 1)) {
    // The lock belongs to the open file, which the script's descriptor 3 shares. Closing ours
    // leaves it to the script alone, so it ends when the script starts the new build, not
    // when the last thread of this process has gone, which may take a moment longer.
    framework::ReleaseFileLock(lock);
    return true;
  }
  base::RemoveFile(script);
  return false;
}

void EndProcessForReplacement() {
  // At once, as ExitProcess ends it on Windows, and from this thread: the application's
  // destructors would run inside its own modal loop, and the interface thread may be busy with
  // a page for seconds, while the script waits for this process to end. No stdio flush:
  // nothing of ours is left buffered, and flushing every stream takes each one's lock, which a
  // library's thread may hold for good.
  _exit(0);
}

}  // namespace update
