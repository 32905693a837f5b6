// The browser engine's cache of fetched pages and files, which the game window can empty.
#pragma once

namespace toolkit {

// Empties the browser engine's disk and memory caches. The engine may finish after the call
// returns; what it fetches from then on comes from the network.
void ClearBrowserCache();

}  // namespace toolkit
