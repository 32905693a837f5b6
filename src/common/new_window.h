// What becomes of a new window that a page asks for.
#pragma once

#include <string>
#include <vector>

namespace common {

// A new window that a page asked for opens in the desktop's browser when a trusted document
// (`initiatorOrigin`, one of `origins`) asked in answer to the player's click, for a web link;
// anything else opens nothing. client.log says which.
void OpenNewWindow(const std::string& url, const std::string& initiatorOrigin,
                   const std::vector<std::string>& origins);

}  // namespace common
