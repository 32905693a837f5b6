// The argument text of a call into a page, cut into its pieces.
#pragma once

#include <cstddef>
#include <vector>

namespace toolkit {

// Arguments past this many are dropped; the COM argument block of the Windows build holds 16.
constexpr size_t kMaxScriptArguments = 16;

// Cuts `text` in place at every ":" the way strtok does: runs of colons separate pieces,
// colons at either end are ignored, no piece is empty. At most kMaxScriptArguments pieces.
std::vector<char*> CutArguments(char* text);

}  // namespace toolkit
