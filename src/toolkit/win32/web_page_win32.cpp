#include "toolkit/web_page.h"

#include <cstring>
#include <vector>

namespace toolkit {
namespace {

// 8-bit text read in the thread's code page; null when out of memory or not convertible.
BSTR AnsiToBstr(const char* text) {
  const int length = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return nullptr;
  BSTR result = SysAllocStringLen(nullptr, length - 1);
  if (result) MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, result, length);
  return result;
}

void ClearArguments(VARIANT* args, size_t count) {
  for (size_t i = 0; i < count; ++i) VariantClear(&args[i]);
}

}  // namespace

CWebPage::~CWebPage() {
  if (m_document) m_document->Release();
}

bool CWebPage::AttachDocument(IDispatch* document) {
  if (document == nullptr) {
    m_lastError = u"NULL pointer";
    return false;
  }
  if (m_document) m_document->Release();
  m_document = nullptr;
  return SUCCEEDED(
             document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&m_document))) &&
         m_document != nullptr;
}

bool CWebPage::GetScriptObject(IDispatch** script) {
  *script = nullptr;
  if (m_document == nullptr) {
    m_lastError = u"NULL pointer";
    return false;
  }
  return SUCCEEDED(m_document->get_Script(script)) && *script != nullptr;
}

bool CWebPage::CallScriptFunction(const char* name, VARIANT* result, char* argumentText) {
  IDispatch* script = nullptr;
  if (!GetScriptObject(&script)) return false;
  BSTR wideName = name ? AnsiToBstr(name) : nullptr;
  DISPID id = DISPID_UNKNOWN;
  bool ok = wideName &&
            SUCCEEDED(script->GetIDsOfNames(IID_NULL, &wideName, 1, LOCALE_SYSTEM_DEFAULT, &id));
  SysFreeString(wideName);
  if (ok) {
    const std::vector<char*> pieces = CutArguments(argumentText);
    const size_t count = pieces.size();
    std::memset(m_args, 0, sizeof m_args);
    for (size_t j = 0; j < count && ok; ++j) {
      m_args[j].vt = VT_BSTR;
      m_args[j].bstrVal = AnsiToBstr(pieces[count - 1 - j]);
      ok = m_args[j].bstrVal != nullptr;
    }
    if (ok) {
      DISPPARAMS params = {m_args, nullptr, static_cast<UINT>(count), 0};
      VARIANT answer;
      VariantInit(&answer);
      EXCEPINFO exception = {};
      UINT argError = static_cast<UINT>(-1);
      ok = SUCCEEDED(script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &answer, &exception,
                                    &argError));
      if (ok && result) VariantCopy(result, &answer);
      VariantClear(&answer);
      SysFreeString(exception.bstrSource);
      SysFreeString(exception.bstrDescription);
      SysFreeString(exception.bstrHelpFile);
    }
    ClearArguments(m_args, count);
  }
  script->Release();
  return ok;
}

}  // namespace toolkit
