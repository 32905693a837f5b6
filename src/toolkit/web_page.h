// Calls a page's global script functions with text arguments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/argument_text.h"
#include "toolkit/script_value.h"
#include "toolkit/web_browser.h"

namespace toolkit {

class CWebPage {
 public:
  CWebPage();
  virtual ~CWebPage();
  CWebPage(const CWebPage&) = delete;
  CWebPage& operator=(const CWebPage&) = delete;

  // Holds `document` (from CWebBrowser::get_Document) in place of the one before; false for
  // null, and for anything that isn't an HTML document.
  bool AttachDocument(WebDocument* document);
  // Calls `name` with the colon-separated pieces of `argumentText` (cut in place) as string
  // arguments, in text order; true when the function exists and ran without error. With
  // `result`, waits for what the function returns.
  bool CallScriptFunction(const char* name, ScriptValue* result, char* argumentText);
  // From now on a call reaches the top document only when the engine gives it one of these
  // origins, judged when the call runs rather than when it is asked for: a call still under
  // way when the page moves on never reaches the next document. An opaque origin (a sandboxed
  // document) never passes. Without it, any document is called.
  void SetTopOrigins(const std::vector<std::string>& origins);

  std::u16string m_lastError;

 private:
  struct Impl;

  // The platform's side: keeping a document, and calling into the one kept.
  bool HoldDocument(WebDocument* document);
  bool HoldsDocument() const;
  bool CallFunction(const std::u16string& name, const std::vector<std::u16string>& args,
                    ScriptValue* result);

  std::unique_ptr<Impl> m_impl;
  std::vector<std::string> m_topOrigins{"*"};
};

}  // namespace toolkit
