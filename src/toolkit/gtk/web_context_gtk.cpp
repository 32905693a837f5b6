#include "toolkit/gtk/web_context_gtk.h"

#include <string>

#include "framework/file_system.h"

namespace toolkit {
namespace {

// Whatever still becomes a download (a link with a download attribute) ends before a file is
// chosen.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination",
                   G_CALLBACK(+[](WebKitDownload* d, gchar*, gpointer) {
                     webkit_download_cancel(d);
                     return TRUE;
                   }),
                   nullptr);
  webkit_download_cancel(download);
}

WebKitWebContext* MakeContext() {
  const std::string folder = framework::AppDataFolder();
  const std::string caches = folder + "/cache";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", folder.c_str(), "base-cache-directory", caches.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // Cookies live as long as the server or page asked, across runs, as in a browser: WebKit
  // keeps them only in memory unless told where to store them.
  const std::string cookies = folder + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context),
                                               cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
  return context;
}

}  // namespace

WebKitWebContext* ClientWebContext() {
  static WebKitWebContext* const context = MakeContext();
  return context;
}

}  // namespace toolkit
