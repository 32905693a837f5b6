// How the launcher page hands over the game: a navigation whose URL carries the game header.
#pragma once

#include <string>

#include "framework/key_answer.h"

namespace launcher {

// The game URL a navigation to `url` hands over: the rest after `header` when the URL starts
// with it, the whole URL when the header stands elsewhere in it (case-sensitive); false when
// it isn't there or the header is empty.
bool GameUrlFromNavigation(const std::string& url, const std::string& header, std::string* gameUrl);

// The launcher's key filter: Enter and Esc pass on untouched, function keys and keys with
// Ctrl or Shift held are swallowed.
framework::KeyAnswer FilterLauncherKey(unsigned message, unsigned key, bool ctrlOrShift);

}  // namespace launcher
