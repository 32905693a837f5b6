#include "toolkit/web_page.h"

#include "base/text.h"

namespace toolkit {

bool CWebPage::AttachDocument(WebDocument* document) {
  if (document == nullptr) {
    m_lastError = u"NULL pointer";
    return false;
  }
  m_document = document;
  return true;
}

bool CWebPage::GetScriptObject(WebDocument** script) {
  if (m_document == nullptr) {
    m_lastError = u"NULL pointer";
    return false;
  }
  *script = m_document;
  return true;
}

bool CWebPage::CallScriptFunction(const char* name, ScriptValue* result, char* argumentText) {
  WebDocument* script = nullptr;
  if (!GetScriptObject(&script) || script->browser == nullptr || name == nullptr) return false;
  std::vector<std::u16string> args;
  for (char* piece : CutArguments(argumentText)) args.push_back(base::AnsiToUtf16(piece));
  return script->browser->CallPageFunction(base::AnsiToUtf16(name), args, result);
}

}  // namespace toolkit
