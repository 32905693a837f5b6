/*
 * Turns the automation values a page passes or returns into ScriptValue, and toolkit text into the
 * BSTRs that calls into a page need.
 */
#include "toolkit/win32/script_values_win32.h"

namespace toolkit {

ScriptValue FromVariant(const VARIANT& value) {
  ScriptValue result;
  switch (value.vt) {
    case VT_BSTR:
      // The BSTR's stored length is used, so embedded nulls survive; a null BSTR reads as an empty
      // string.
      result = ScriptValue::String(
          value.bstrVal ? std::u16string(reinterpret_cast<const char16_t*>(value.bstrVal),
                                         SysStringLen(value.bstrVal))
                        : std::u16string());
      break;
    case VT_I4:
      result = ScriptValue::Int(value.lVal);
      break;
    case VT_INT:
      result.vt = kVtInt;
      result.lVal = value.intVal;
      break;
    case VT_UINT:
      result.vt = kVtUint;
      // Values above INT32_MAX keep their bits: 4294967295 is stored as -1, and kVtUint marks it
      // as unsigned.
      result.lVal = static_cast<int32_t>(value.uintVal);
      break;
    case VT_R8:
      result.vt = kVtR8;
      result.dblVal = value.dblVal;
      break;
    case VT_BOOL:
      result.vt = kVtBool;
      result.boolVal = value.boolVal != VARIANT_FALSE;
      break;
    case VT_NULL:
      result.vt = kVtNull;
      break;
    case VT_DISPATCH:
      // The type alone is kept, without the pointer, so there is no reference to hold.
      result.vt = kVtDispatch;
      break;
    default:
      break;  // anything else reads as undefined
  }
  return result;
}

BSTR NewBstr(const std::u16string& text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                           static_cast<UINT>(text.size()));
}

}  // namespace toolkit
