// The browser engine's cache of fetched pages and files, which the game window can empty.
#pragma once

namespace toolkit {

// Empties the browser engine's disk and memory caches; waits until done.
void ClearBrowserCache();

}  // namespace toolkit
