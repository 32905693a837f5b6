// Values that cross between page scripts and the client, tagged as COM variants are, so that
// the bridge's type rules read the same on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

enum VarType : uint16_t {
  kVtEmpty = 0,     // VT_EMPTY: undefined
  kVtNull = 1,      // VT_NULL
  kVtI4 = 3,        // VT_I4: an integral number
  kVtR8 = 5,        // VT_R8: any other number
  kVtBstr = 8,      // VT_BSTR: a string
  kVtDispatch = 9,  // VT_DISPATCH: an object or function
  kVtBool = 11,     // VT_BOOL
  kVtInt = 22,      // VT_INT
  kVtUint = 23,     // VT_UINT
};

struct ScriptValue {
  VarType vt = kVtEmpty;
  int32_t lVal = 0;
  double dblVal = 0;
  bool boolVal = false;
  std::u16string bstrVal;

  static ScriptValue String(std::u16string text) {
    ScriptValue v;
    v.vt = kVtBstr;
    v.bstrVal = std::move(text);
    return v;
  }
  static ScriptValue Int(int32_t value) {
    ScriptValue v;
    v.vt = kVtI4;
    v.lVal = value;
    return v;
  }
};

}  // namespace toolkit
