// How the launcher page hands over the game: a navigation whose URL carries the game header.
#pragma once

#include <string>
#include <vector>

#include "framework/key_answer.h"

namespace launcher {

// The game URL a navigation to `url` hands over: the rest after `header` when the URL starts
// with it, the whole URL when the header stands elsewhere in it (case-sensitive); false when
// it isn't there or the header is empty.
bool GameUrlFromNavigation(const std::string& url, const std::string& header, std::string* gameUrl);

// Whom a hand-off is refused from, when `initiators` are the origins of the documents that may
// have started it: the first that isn't one of `origins` ("*" for any), "a document of unknown
// origin" when there are none; "" when the hand-off is accepted.
std::string HandOffRefusal(const std::vector<std::string>& initiators,
                           const std::vector<std::string>& origins);

// The launcher's key filter: Enter and Esc pass on untouched, function keys and keys with
// Ctrl or Shift held are swallowed.
framework::KeyAnswer FilterLauncherKey(unsigned message, unsigned key, bool ctrlOrShift);

}  // namespace launcher
