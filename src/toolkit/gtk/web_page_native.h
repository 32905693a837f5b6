// The WebKitGTK side of the page script access: calls go through the browser that shows the
// document.
#pragma once

#include <string>
#include <vector>

#include "toolkit/argument_text.h"
#include "toolkit/script_value.h"
#include "toolkit/web_browser.h"

namespace toolkit {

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
