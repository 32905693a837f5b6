// Calls into a page on WebKitGTK: judged in the isolated world, run in the page's own world,
// its arguments travel as one JSON text, and an answer is waited for only when someone reads
// it.
#include <webkit2/webkit2.h>

#include "base/text.h"
#include "toolkit/gtk/page_scripts_gtk.h"
#include "toolkit/gtk/page_wait_gtk.h"
#include "toolkit/gtk/script_values_gtk.h"
#include "toolkit/gtk/web_document_gtk.h"
#include "toolkit/web_page.h"

namespace toolkit {
namespace {

constexpr unsigned kCallTimeoutMs = 5000;

struct PageCall {
  bool done = false, ok = false;
  ScriptValue value;
};

void OnPageCallDone(GObject* view, GAsyncResult* asyncResult, gpointer data) {
  // Shared with the caller, which may have given up waiting.
  std::unique_ptr<std::shared_ptr<PageCall>> holder(static_cast<std::shared_ptr<PageCall>*>(data));
  PageCall& call = **holder;
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                          asyncResult, &error);
  call.ok = value != nullptr;
  if (value) {
    call.value = FromResult(value);
    g_object_unref(value);
  }
  if (error) g_error_free(error);
  call.done = true;
}

GVariant* CallArguments(const std::u16string& name, const std::vector<std::u16string>& args,
                        const std::vector<std::string>& origins) {
  const std::string list = base::JsonStringArray(args);
  const std::string allowed = base::JsonStringArray(origins);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "name", "s", base::Utf16ToUtf8(name).c_str());
  g_variant_dict_insert(&arguments, "list", "s", list.c_str());
  g_variant_dict_insert(&arguments, "origins", "s", allowed.c_str());
  return g_variant_dict_end(&arguments);
}

}  // namespace

// The view is kept, so that a page that outlives its browser calls into nothing harmful.
struct CWebPage::Impl {
  WebKitWebView* view = nullptr;

  ~Impl() { Hold(nullptr); }
  void Hold(WebKitWebView* next) {
    if (next) g_object_ref(next);
    if (view) g_object_unref(view);
    view = next;
  }
};

CWebPage::CWebPage() : m_impl(new Impl) {}

CWebPage::~CWebPage() = default;

bool CWebPage::HoldDocument(WebDocument* document) {
  if (document->m_view == nullptr) return false;
  m_impl->Hold(document->m_view);
  return true;
}

bool CWebPage::HoldsDocument() const {
  return m_impl->view != nullptr;
}

// With a result, waits for the page (input and page calls are held meanwhile) and answers
// false when there is no such function, it threw or it didn't return in time.
bool CWebPage::CallFunction(const std::u16string& name, const std::vector<std::u16string>& args,
                            ScriptValue* result) {
  auto call = std::make_shared<PageCall>();
  webkit_web_view_call_async_javascript_function(
      m_impl->view, kCallFunction, -1, CallArguments(name, args, m_topOrigins), kBridgeWorld,
      nullptr, nullptr, OnPageCallDone, new std::shared_ptr<PageCall>(call));
  // Nobody waits for an answer nobody reads: a page that never returns can't stop the window.
  if (result == nullptr) return true;
  WaitForPage(call->done, kCallTimeoutMs);
  if (call->ok) *result = call->value;
  return call->done && call->ok;
}

}  // namespace toolkit
