// Waiting for a page's answer without running anything of ours inside the wait: input and
// the pages' own calls that arrive meanwhile are held and handled after it.
#pragma once

#include <functional>

namespace toolkit {

// True while a call into a page waits for its answer.
bool WaitingForPage();
// Runs the engine's main loop until `done` turns true or `timeoutMs` has passed.
void WaitForPage(const bool& done, unsigned timeoutMs);
// Keeps a page's call for after the current wait, each handled as its own main loop turn.
void HoldPageCall(std::function<void()> call);

}  // namespace toolkit
