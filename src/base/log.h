// The client's log: one line per event that an operator may need to see afterwards (start-up,
// update, hand-off), in a file of bounded size. Lines logged before a file is set (the brand,
// which names the folder, is read first) are held and written when one is.
#pragma once

#include <cstddef>
#include <string>

namespace base {

// When the file would grow past this, it becomes "<path>.1" (replacing an older one) and a new
// file starts: the last two runs' worth stay readable and the pair never takes more than
// twice this.
constexpr size_t kMaxLogBytes = 256 * 1024;

// Held lines beyond this many, while no file is set, are dropped.
constexpr size_t kMaxHeldLines = 64;

void SetLogFile(const std::string& path);

// Appends "<UTC time> <text>" as one line; control characters in `text` are written escaped.
// Safe from any thread.
void Log(const std::string& text);

}  // namespace base
