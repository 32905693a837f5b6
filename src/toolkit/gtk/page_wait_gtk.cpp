/*
 * Blocks a caller by running the main loop, while held page calls collect in one global queue.
 * When the outermost wait ends, an idle source empties that queue in arrival order, one call per
 * turn.
 */
#include "toolkit/gtk/page_wait_gtk.h"

#include <glib.h>

#include <deque>

#include "framework/gtk/native_gtk.h"

namespace toolkit {
namespace {

bool g_waitingForPage = false;

std::deque<std::function<void()>>& HeldCalls() {
  static std::deque<std::function<void()>> calls;
  return calls;
}

void DeliverHeldCalls() {
  g_idle_add(
      +[](gpointer) -> gboolean {
        // A wait that began meanwhile schedules its own delivery when it ends, so this source can
        // stop.
        if (g_waitingForPage || HeldCalls().empty()) return G_SOURCE_REMOVE;
        std::function<void()> call = std::move(HeldCalls().front());
        // Removed before it runs, since the call may itself wait or hold more calls.
        HeldCalls().pop_front();
        call();
        return HeldCalls().empty() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      nullptr);
}

}  // namespace

bool WaitingForPage() {
  return g_waitingForPage;
}

void WaitForPage(const bool& done, unsigned timeoutMs) {
  bool timedOut = false;
  const guint timeout = g_timeout_add(
      timeoutMs,
      +[](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  const bool wasWaiting = g_waitingForPage;
  g_waitingForPage = true;
  framework::HoldInput(true);
  while (!done && !timedOut) g_main_context_iteration(nullptr, TRUE);
  g_waitingForPage = wasWaiting;
  if (!wasWaiting) {
    framework::HoldInput(false);
    DeliverHeldCalls();
  }
  // After a timeout the source has already removed itself.
  if (!timedOut) g_source_remove(timeout);
}

void HoldPageCall(std::function<void()> call) {
  HeldCalls().push_back(std::move(call));
}

}  // namespace toolkit
