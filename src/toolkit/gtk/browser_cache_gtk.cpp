// The engine's caches on WebKitGTK: those of the web context that every browser of the client
// shares.
#include "toolkit/browser_cache.h"
#include "toolkit/gtk/web_context_gtk.h"

namespace toolkit {

void ClearBrowserCache() {
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(ClientWebContext());
  webkit_website_data_manager_clear(
      data,
      static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_DISK_CACHE |
                                          WEBKIT_WEBSITE_DATA_MEMORY_CACHE),
      0, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer) {
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result,
                                                 nullptr);
      },
      nullptr);
}

}  // namespace toolkit
