/*
 * Turns JavaScriptCore values into ScriptValue in two ways. FromTagged goes by the tag that the
 * page's script sent with an argument, while FromResult has no tag and asks the engine for the
 * type. Both start with an empty ScriptValue and return it unchanged for kinds they don't handle.
 */
#include "toolkit/gtk/script_values_gtk.h"

#include <glib.h>

#include "base/text.h"

namespace toolkit {

std::u16string Wide(const char* utf8) {
  return base::Utf8ToUtf16(utf8 ? utf8 : "");
}

ScriptValue FromTagged(char tag, JSCValue* v) {
  ScriptValue value;
  switch (tag) {
    case 's': {
      gchar* text = jsc_value_to_string(v);
      value = ScriptValue::String(Wide(text));
      g_free(text);
      break;
    }
    case 'i':
      // The page's script uses this tag only for integers within the 32-bit range, so nothing is
      // cut off.
      value = ScriptValue::Int(jsc_value_to_int32(v));
      break;
    case 'd':
      value.vt = kVtR8;
      value.dblVal = jsc_value_to_double(v);
      break;
    case 'b':
      value.vt = kVtBool;
      value.boolVal = jsc_value_to_boolean(v);
      break;
    case 'n':
      value.vt = kVtNull;
      break;
    case 'o':
      // Only the type is kept: the page's script sends 0 in place of an object.
      value.vt = kVtDispatch;
      break;
    default:
      break;
  }
  return value;
}

std::string ElementText(JSCValue* array, unsigned index) {
  JSCValue* item = jsc_value_object_get_property_at_index(array, index);
  gchar* text = jsc_value_to_string(item);
  std::string result = text ? text : "";
  g_free(text);
  // The getter returns a new reference, which would leak without this.
  g_object_unref(item);
  return result;
}

ScriptValue FromResult(JSCValue* result) {
  ScriptValue value;
  // An undefined result stays empty, unlike null, which gets a type of its own below.
  if (result == nullptr || jsc_value_is_undefined(result)) return value;
  if (jsc_value_is_string(result)) {
    gchar* text = jsc_value_to_string(result);
    value = ScriptValue::String(Wide(text));
    g_free(text);
  } else if (jsc_value_is_number(result)) {
    const double number = jsc_value_to_double(result);
    if (number == static_cast<int32_t>(number)) {
      value = ScriptValue::Int(static_cast<int32_t>(number));
    } else {
      value.vt = kVtR8;
      value.dblVal = number;
    }
  } else if (jsc_value_is_boolean(result)) {
    value.vt = kVtBool;
    value.boolVal = jsc_value_to_boolean(result);
  } else if (jsc_value_is_null(result)) {
    value.vt = kVtNull;
  }
  return value;
}

}  // namespace toolkit
