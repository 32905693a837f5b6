// The page bridge: what a page reaches as window.external. One object owns the members, bound
// by name when it is made, the origins whose documents may call them, and how much one call
// may carry. The browser backends only carry calls to it: they put the page's side into new
// documents, hand in what a document sent, and call page functions (CWebPage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/script_value.h"

namespace toolkit {

// What a page may hand window.external in one call: arguments past kMaxCallArguments are
// dropped, and a call whose text is longer than kMaxCallText is refused; the commands need far
// less.
constexpr unsigned kMaxCallArguments = 64;
constexpr size_t kMaxCallText = 1024 * 1024;

// In a list of origins, any document that has an origin.
inline constexpr char kAnyOrigin[] = "*";

// Whether a document of the serialised `origin` is one of `origins`; opaque ("null") and
// empty origins never are.
bool OriginAllowed(const std::string& origin, const std::vector<std::string>& origins);

class PageBridge {
 public:
  using Member = std::function<void(const std::vector<ScriptValue>& args)>;
  struct Binding {
    std::u16string name;
    Member member;
  };
  // Documents of `origins` may call the bound members; the page sees exactly these names.
  PageBridge(std::vector<std::string> origins, std::vector<Binding> bindings);

  std::vector<std::u16string> MemberNames() const;
  const std::vector<std::string>& Origins() const { return m_origins; }
  bool AcceptsOrigin(const std::string& origin) const { return OriginAllowed(origin, m_origins); }

  // Numbers for hosts that call members by number: kFirstMemberId on, in binding order.
  static constexpr int32_t kFirstMemberId = 100;
  bool IdOfName(const std::u16string& name, int32_t* id) const;
  // Runs member `id` with the first kMaxCallArguments of `args`; false when there is none.
  bool Invoke(int32_t id, std::vector<ScriptValue> args) const;
  // A call by name that a document of `origin` sent; false when refused or unknown.
  bool Call(const std::string& origin, const std::u16string& name,
            std::vector<ScriptValue> args) const;

 private:
  const std::vector<std::string> m_origins;
  const std::vector<Binding> m_bindings;
};

}  // namespace toolkit
