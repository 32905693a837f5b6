#include "update/update_worker.h"

#include <thread>

#include "framework/window.h"

namespace update {

void StartUpdateWorker(UpdateJob* job) {
  std::thread([job] {
    const int result = RunUpdate(*job, framework::GetTickCount());
    framework::PostMessageTo(job->notifyWindow, result, reinterpret_cast<WPARAM>(job), 0);
  }).detach();
}

}  // namespace update
