// Values that cross between page scripts and the client, tagged as COM variants are, so that
// the bridge's type rules read the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/winapi.h"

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

// What a page may hand window.external in one call: arguments past kMaxCallArguments are
// dropped, and a call whose text is longer than kMaxCallText is refused; the commands need far
// less.
constexpr unsigned kMaxCallArguments = 64;
constexpr size_t kMaxCallText = 1024 * 1024;

// The host object that a page reaches as window.external.
class IExternal {
 public:
  virtual ~IExternal() = default;
  // The members a page may call: the page sees exactly these.
  virtual std::vector<std::u16string> MemberNames() const = 0;
  // False when the object has no member of that name.
  virtual bool GetIDOfName(const std::u16string& name, int32_t* dispid) = 0;
  // The arguments in the order the page wrote them.
  virtual HRESULT Invoke(int32_t dispid, const std::vector<ScriptValue>& args) = 0;
  // Whether a document of this serialised origin may call at all.
  virtual bool AcceptsOrigin(const std::string& origin) { return true; }
  // The origins whose documents may call, for the page's side of the bridge to drop other
  // documents' calls before they leave the page; "*" stands for any, an empty list for none.
  virtual std::vector<std::string> CallerOrigins() const { return {"*"}; }
};

}  // namespace toolkit
