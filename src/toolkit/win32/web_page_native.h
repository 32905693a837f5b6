// The Windows side of the page script access: calls go through the document's script object
// (IHTMLDocument2::get_Script) as automation calls with string arguments.
#pragma once

#include <mshtml.h>

#include <string>

#include "toolkit/argument_text.h"

namespace toolkit {

class CWebPage {
 public:
  CWebPage() = default;
  virtual ~CWebPage();
  CWebPage(const CWebPage&) = delete;
  CWebPage& operator=(const CWebPage&) = delete;

  // Keeps the document's IHTMLDocument2; false for null or anything else.
  bool AttachDocument(IDispatch* document);
  // The script object of the held document, with a reference for the caller.
  bool GetScriptObject(IDispatch** script);
  // Calls `name` with the colon-separated pieces of `argumentText` (cut in place) as string
  // arguments, in text order; true when the function exists and ran without error.
  bool CallScriptFunction(const char* name, VARIANT* result, char* argumentText);

  IHTMLDocument2* m_document = nullptr;
  std::u16string m_lastError;
  // The argument block of the current call, pieces in reverse: the last piece is element 0.
  VARIANT m_args[kMaxScriptArguments] = {};
};

}  // namespace toolkit
