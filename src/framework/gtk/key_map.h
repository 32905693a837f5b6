// Virtual-key codes for GDK key events, so that the windows' key filters are the same code on
// every platform.
#pragma once

#include <cstdint>

#include "framework/winapi.h"

namespace framework {

// The virtual key of a key event. Keys of the main block are told by their place on the
// keyboard where their symbol is not a Latin letter, so that a non-Latin layout gives the
// same keys as a US one; keys without a virtual key of their own give 0xFF, never 0.
UINT VirtualKeyFor(unsigned keyval, uint16_t hardwareKeycode);

// Whether the key is reported as a system key (WM_SYSKEYDOWN): with Alt held, or F10.
bool IsSystemKey(UINT virtualKey, bool altHeld);

}  // namespace framework
