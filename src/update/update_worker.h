// The update check that the launcher page starts on its own thread; its update::Result is
// posted to the job's notify window as the message number (see update_rules.h).
#pragma once

#include "update/update_run.h"

namespace update {

// Starts the worker on a detached thread; the job must live as long as the process.
void StartUpdateWorker(UpdateJob* job);

// Called as the game window opens: from then on a verified update doesn't end the process
// but waits for RunWaitingReplacement, so that the game in play is never cut off.
void HoldReplacementsFromNow();

// Called as the client ends: starts the replacement of an update that waited, if any, which
// starts the new build after the swap only with `startAfter` (the player asked for a new
// client). True when a replacement was handed over.
bool RunWaitingReplacement(bool startAfter);

}  // namespace update
