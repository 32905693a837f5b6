/*
 * Checks the arguments of script calls and converts them to UTF-16 before the platform's side
 * makes the call.
 */
#include "toolkit/web_page.h"

#include "base/text.h"

namespace toolkit {

bool CWebPage::AttachDocument(WebDocument* document) {
  if (document == nullptr) {
    m_lastError = u"NULL pointer";
    return false;
  }
  return HoldDocument(document);
}

bool CWebPage::CallScriptFunction(const char* name, ScriptValue* result, char* argumentText) {
  if (!HoldsDocument()) {
    m_lastError = u"NULL pointer";
    return false;
  }
  // Unlike the missing document above, a null name leaves m_lastError unchanged.
  if (name == nullptr) return false;
  std::vector<std::u16string> args;
  // The pieces point into the caller's buffer, so each is converted to a string of its own.
  for (char* piece : CutArguments(argumentText)) args.push_back(base::Utf8ToUtf16(piece));
  return CallFunction(base::Utf8ToUtf16(name), args, result);
}

void CWebPage::SetTopOrigins(const std::vector<std::string>& origins) {
  m_topOrigins = origins;
}

}  // namespace toolkit
