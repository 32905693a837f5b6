// Calls into a page on Windows: through the document's script object
// (IHTMLDocument2::get_Script) as automation calls with string arguments.
#include <mshtml.h>

#include <cstring>
#include <vector>

#include "toolkit/web_page.h"
#include "toolkit/win32/script_values_win32.h"
#include "toolkit/win32/web_document_win32.h"

namespace toolkit {
namespace {

void ClearArguments(VARIANT* args, size_t count) {
  for (size_t i = 0; i < count; ++i) VariantClear(&args[i]);
}

}  // namespace

struct CWebPage::Impl {
  IHTMLDocument2* document = nullptr;
  // The argument block of the current call, pieces in reverse: the last piece is element 0.
  VARIANT args[kMaxScriptArguments] = {};

  ~Impl() {
    if (document) document->Release();
  }
  // The script object of the held document, with a reference for the caller.
  IDispatch* ScriptObject() const {
    IDispatch* script = nullptr;
    // `document` must be held already, which HoldsDocument tells; a refusal gives null.
    return SUCCEEDED(document->get_Script(&script)) ? script : nullptr;
  }
  bool Invoke(IDispatch* script, DISPID id, size_t count, ScriptValue* result);
};

CWebPage::CWebPage() : m_impl(new Impl) {}

CWebPage::~CWebPage() = default;

bool CWebPage::HoldDocument(WebDocument* document) {
  // The old document goes first, so a failed query leaves none held. `document` and its m_dispatch
  // must not be null.
  if (m_impl->document) m_impl->document->Release();
  m_impl->document = nullptr;
  return SUCCEEDED(document->m_dispatch->QueryInterface(
             IID_IHTMLDocument2, reinterpret_cast<void**>(&m_impl->document))) &&
         m_impl->document != nullptr;
}

bool CWebPage::HoldsDocument() const {
  return m_impl->document != nullptr;
}

bool CWebPage::CallFunction(const std::u16string& name, const std::vector<std::u16string>& args,
                            ScriptValue* result) {
  IDispatch* script = m_impl->ScriptObject();
  if (script == nullptr) return false;
  BSTR wideName = NewBstr(name);
  DISPID id = DISPID_UNKNOWN;
  // A page that lacks the function fails here, and then the loop below copies no argument.
  bool ok = wideName &&
            SUCCEEDED(script->GetIDsOfNames(IID_NULL, &wideName, 1, LOCALE_SYSTEM_DEFAULT, &id));
  SysFreeString(wideName);
  // Arguments past kMaxScriptArguments are dropped from the end without an error.
  const size_t count = std::min(args.size(), kMaxScriptArguments);
  // Zeroed elements are VT_EMPTY, so ClearArguments may run over all `count` of them even when the
  // loop below stops early.
  std::memset(m_impl->args, 0, sizeof m_impl->args);
  for (size_t j = 0; j < count && ok; ++j) {
    m_impl->args[j].vt = VT_BSTR;
    // With three arguments, element 0 takes args[2] and element 2 takes args[0], the order
    // automation expects.
    m_impl->args[j].bstrVal = NewBstr(args[count - 1 - j]);
    ok = m_impl->args[j].bstrVal != nullptr;
  }
  if (ok) ok = m_impl->Invoke(script, id, count, result);
  // The strings stay ours after the call, so they are freed whether it succeeded or not.
  ClearArguments(m_impl->args, count);
  script->Release();
  return ok;
}

bool CWebPage::Impl::Invoke(IDispatch* script, DISPID id, size_t count, ScriptValue* result) {
  DISPPARAMS params = {args, nullptr, static_cast<UINT>(count), 0};
  VARIANT answer;
  VariantInit(&answer);
  EXCEPINFO exception = {};
  UINT argError = static_cast<UINT>(-1);
  const bool ok = SUCCEEDED(
      script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &answer, &exception, &argError));
  // On failure `*result` keeps what it held; a null `result` discards the answer.
  if (ok && result) *result = FromVariant(answer);
  VariantClear(&answer);
  // A failing call may fill these strings and leaves them to the caller to free; SysFreeString
  // accepts null.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return ok;
}

}  // namespace toolkit
