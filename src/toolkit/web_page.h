// Calls a page's global script functions with text arguments.
#pragma once

#include <string>
#include <vector>

#include "toolkit/script_value.h"
#include "toolkit/web_browser.h"

namespace toolkit {

// Arguments past this many are dropped; the COM argument block of the Windows build holds 16.
constexpr size_t kMaxScriptArguments = 16;

// Cuts `text` in place at every ":" the way strtok does: runs of colons separate pieces,
// colons at either end are ignored, no piece is empty. At most kMaxScriptArguments pieces.
std::vector<char*> CutArguments(char* text);

class CWebPage {
 public:
  virtual ~CWebPage() = default;

  bool AttachDocument(WebDocument* document);
  bool GetScriptObject(WebDocument** script);
  // Calls `name` with the colon-separated pieces of `argumentText` (cut in place) as string
  // arguments, in text order; true when the function exists and ran without error.
  bool CallScriptFunction(const char* name, ScriptValue* result, char* argumentText);

  WebDocument* m_document = nullptr;
  std::u16string m_lastError;
};

}  // namespace toolkit
