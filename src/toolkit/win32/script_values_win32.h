// Automation values as the toolkit's ScriptValue.
#pragma once

#include <ole2.h>

#include <string>

#include "toolkit/script_value.h"

namespace toolkit {

// Strings, numbers, booleans, null and objects keep their type; anything else reads as
// undefined.
ScriptValue FromVariant(const VARIANT& value);

// A new BSTR of `text` for the caller to free; null when out of memory.
BSTR NewBstr(const std::u16string& text);

}  // namespace toolkit
