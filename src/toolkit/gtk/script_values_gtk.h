// Script values of WebKit's JavaScriptCore as the toolkit's ScriptValue.
#pragma once

#include <jsc/jsc.h>

#include <string>

#include "toolkit/script_value.h"

namespace toolkit {

// UTF-8 text from the engine as UTF-16; null reads as empty.
std::u16string Wide(const char* utf8);

// A value sent with a type tag by the page's side of window.external ('s', 'i', 'd', 'b',
// 'n', 'o'; anything else is empty).
ScriptValue FromTagged(char tag, JSCValue* value);

// A string element of an array value.
std::string ElementText(JSCValue* array, unsigned index);

// What a page function returned: strings, numbers, booleans and null; anything else empty.
ScriptValue FromResult(JSCValue* result);

}  // namespace toolkit
