// window.external on Windows: the page's automation calls handed to the page bridge.
#include <algorithm>

#include "toolkit/win32/script_values_win32.h"
#include "toolkit/win32/web_ui_controller.h"

namespace toolkit {
namespace {

// The text of the arguments that are taken, in UTF-16 units, read where it lies.
size_t ArgumentTextLength(const DISPPARAMS* params) {
  if (params == nullptr || params->rgvarg == nullptr) return 0;
  size_t total = 0;
  const UINT count = std::min<UINT>(params->cArgs, kMaxCallArguments);
  for (UINT i = 0; i < count; ++i) {
    const VARIANT* value = &params->rgvarg[params->cArgs - 1 - i];
    if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal) value = value->pvarVal;
    if (value->vt == VT_BSTR && value->bstrVal) total += SysStringLen(value->bstrVal);
    if (value->vt == (VT_BYREF | VT_BSTR) && value->pbstrVal && *value->pbstrVal)
      total += SysStringLen(*value->pbstrVal);
  }
  return total;
}

// The block holds the arguments reversed; references are followed to their values.
std::vector<ScriptValue> PageOrderArguments(const DISPPARAMS* params) {
  std::vector<ScriptValue> args;
  if (params == nullptr || params->rgvarg == nullptr) return args;
  const UINT count = std::min<UINT>(params->cArgs, kMaxCallArguments);
  for (UINT i = 0; i < count; ++i) {
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(VariantCopyInd(&value, &params->rgvarg[params->cArgs - 1 - i])))
      args.push_back(FromVariant(value));
    else
      args.push_back(ScriptValue());
    VariantClear(&value);
  }
  return args;
}

}  // namespace

STDMETHODIMP CExternalDispatch::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CExternalDispatch::AddRef() {
  return InterlockedIncrement(&m_refCount);
}

// The object belongs to its browser; the count never deletes it.
STDMETHODIMP_(ULONG) CExternalDispatch::Release() {
  if (m_refCount > 0) return InterlockedDecrement(&m_refCount);
  return m_refCount;
}

STDMETHODIMP CExternalDispatch::GetTypeInfoCount(UINT*) {
  return E_NOTIMPL;
}

STDMETHODIMP CExternalDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**) {
  return E_NOTIMPL;
}

STDMETHODIMP CExternalDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                              DISPID* ids) {
  if (m_bridge == nullptr || names == nullptr || names[0] == nullptr || count == 0 ||
      ids == nullptr)
    return E_NOTIMPL;
  int32_t id = 0;
  if (!m_bridge->IdOfName(reinterpret_cast<const char16_t*>(names[0]), &id)) return E_NOTIMPL;
  ids[0] = id;
  return S_OK;
}

// The script call yields no value, whatever the member did.
STDMETHODIMP CExternalDispatch::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                       EXCEPINFO*, UINT*) {
  // Refused before anything is copied; the page's script sees the call fail.
  if (ArgumentTextLength(params) > kMaxCallText) return E_INVALIDARG;
  if (m_bridge) m_bridge->Invoke(id, PageOrderArguments(params));
  return S_OK;
}

}  // namespace toolkit
