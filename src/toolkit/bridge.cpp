/*
 * Checks and runs the calls that pages make into the client. Call tests the origin first, then
 * turns the name into a number and runs that member through Invoke. Invoke looks only at the
 * number, so the origin has to be tested before it.
 */
#include "toolkit/bridge.h"

#include <utility>

namespace toolkit {

bool OriginAllowed(const std::string& origin, const std::vector<std::string>& origins) {
  if (origin.empty() || origin == "null") return false;
  for (const std::string& allowed : origins)
    if (allowed == origin || allowed == kAnyOrigin) return true;
  return false;
}

PageBridge::PageBridge(std::vector<std::string> origins, std::vector<Binding> bindings)
    : m_origins(std::move(origins)), m_bindings(std::move(bindings)) {}

std::vector<std::u16string> PageBridge::MemberNames() const {
  std::vector<std::u16string> names;
  for (const Binding& binding : m_bindings) names.push_back(binding.name);
  return names;
}

bool PageBridge::IdOfName(const std::u16string& name, int32_t* id) const {
  // If two bindings share a name, the first one wins.
  for (size_t i = 0; i < m_bindings.size(); ++i) {
    if (m_bindings[i].name != name) continue;
    *id = kFirstMemberId + static_cast<int32_t>(i);
    return true;
  }
  return false;
}

bool PageBridge::Invoke(int32_t id, std::vector<ScriptValue> args) const {
  // Widened to 64 bits so that a very negative id can't overflow; id 101 gives index 1.
  const int64_t index = static_cast<int64_t>(id) - kFirstMemberId;
  if (index < 0 || index >= static_cast<int64_t>(m_bindings.size())) return false;
  if (args.size() > kMaxCallArguments) args.resize(kMaxCallArguments);
  // A binding with an empty function still counts as found, so the result is true.
  if (m_bindings[index].member) m_bindings[index].member(args);
  return true;
}

bool PageBridge::Call(const std::string& origin, const std::u16string& name,
                      std::vector<ScriptValue> args) const {
  int32_t id = 0;
  return AcceptsOrigin(origin) && IdOfName(name, &id) && Invoke(id, std::move(args));
}

}  // namespace toolkit
