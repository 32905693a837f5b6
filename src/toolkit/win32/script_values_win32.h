// Automation values as the toolkit's ScriptValue.
#pragma once

#include <ole2.h>

#include "toolkit/script_value.h"

namespace toolkit {

// Strings, numbers, booleans, null and objects keep their type; anything else reads as
// undefined.
ScriptValue FromVariant(const VARIANT& value);

}  // namespace toolkit
