// The update check that the launcher page starts on its own thread; the result is posted to
// the job's notify window.
#pragma once

#include "update/update_run.h"

namespace update {

// Starts the worker on a detached thread; the job must live as long as the process.
void StartUpdateWorker(UpdateJob* job);

}  // namespace update
