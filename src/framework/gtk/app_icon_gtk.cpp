// The client's icon as GdkPixbufs: the brand's picture, or the executable's icon, which the
// build embeds from resources/launcher.ico.
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "framework/app_icon.h"
#include "framework/gtk/native_gtk.h"

namespace framework {

extern const unsigned char kAppIcon[];
extern const size_t kAppIconSize;

namespace {

// The sizes desktops ask for; a picture is not scaled up. A larger one is scaled down to the
// largest once, and the others are made from that.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kLargestIcon = 256;

GdkPixbuf* Fitted(GdkPixbuf* picture, int size) {
  const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
  const int side = std::max(width, height);
  return gdk_pixbuf_scale_simple(picture, std::max(1, width * size / side),
                                 std::max(1, height * size / side), GDK_INTERP_HYPER);
}

GdkPixbuf* BuiltInIcon() {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("ico", nullptr);
  if (loader == nullptr) return nullptr;
  GdkPixbuf* icon = nullptr;
  if (gdk_pixbuf_loader_write(loader, kAppIcon, kAppIconSize, nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr))
    icon = gdk_pixbuf_loader_get_pixbuf(loader);
  if (icon) g_object_ref(icon);
  g_object_unref(loader);
  return icon;
}

GdkPixbuf* PixbufOf(const Bitmap& picture) {
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, picture.width(), picture.height());
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = picture.bitsPerPixel() == 32;
  for (int y = 0; y < picture.height(); ++y) {
    guchar* target = pixels + static_cast<size_t>(y) * rowstride;
    for (int x = 0; x < picture.width(); ++x, target += 4) {
      const uint8_t* source = picture.Pixel(x, y);
      target[0] = source[2];
      target[1] = source[1];
      target[2] = source[0];
      target[3] = alpha ? source[3] : 255;
    }
  }
  return pixbuf;
}

struct AppIcon {
  GdkPixbuf* largest = nullptr;
  GList* sizes = nullptr;  // of GdkPixbuf, for gtk_window_set_icon_list
  std::string file;
  std::string windowClass;
};

AppIcon& Icon() {
  static AppIcon icon;
  return icon;
}

void UseIcon(GdkPixbuf* largest) {
  AppIcon& icon = Icon();
  g_list_free_full(icon.sizes, g_object_unref);
  icon.sizes = nullptr;
  if (icon.largest) g_object_unref(icon.largest);
  if (largest != nullptr &&
      std::max(gdk_pixbuf_get_width(largest), gdk_pixbuf_get_height(largest)) > kLargestIcon) {
    GdkPixbuf* fitted = Fitted(largest, kLargestIcon);
    g_object_unref(largest);
    largest = fitted;
  }
  icon.largest = largest;
  if (largest == nullptr) return;
  const int side = std::max(gdk_pixbuf_get_width(largest), gdk_pixbuf_get_height(largest));
  for (int size : kIconSizes) {
    if (size >= side) break;
    icon.sizes = g_list_append(icon.sizes, Fitted(largest, size));
  }
  icon.sizes = g_list_append(icon.sizes, g_object_ref(largest));
}

}  // namespace

GList* AppIconList() {
  if (Icon().largest == nullptr) UseIcon(BuiltInIcon());
  return Icon().sizes;
}

GdkPixbuf* AppIconPixbuf() {
  AppIconList();
  return Icon().largest;
}

void SetAppIconPicture(const Bitmap& picture) {
  if (picture.IsValid()) UseIcon(PixbufOf(picture));
}

bool SaveAppIconFile(const std::string& path) {
  GdkPixbuf* icon = AppIconPixbuf();
  gchar* png = nullptr;
  gsize size = 0;
  if (icon == nullptr || !gdk_pixbuf_save_to_buffer(icon, &png, &size, "png", nullptr, nullptr))
    return false;
  // Written only when it changed, and then whole under a temporary name first, so a failure
  // leaves no half file.
  gchar* saved = nullptr;
  gsize savedSize = 0;
  const bool same = g_file_get_contents(path.c_str(), &saved, &savedSize, nullptr) &&
                    savedSize == size && memcmp(saved, png, size) == 0;
  g_free(saved);
  const bool ok = same || g_file_set_contents(path.c_str(), png, size, nullptr);
  g_free(png);
  if (ok) Icon().file = path;
  return ok;
}

const std::string& AppIconFile() {
  return Icon().file;
}

// The program name stays: the engine names its data folder after it, and so do we.
void SetAppWindowClass(const std::string& name) {
  if (name.empty()) return;
  Icon().windowClass = name;
  gdk_set_program_class(name.c_str());
}

void ApplyAppWindowClass(GtkWindow* window) {
  const std::string& name = Icon().windowClass;
  if (name.empty()) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(window, name.c_str(), name.c_str());
  G_GNUC_END_IGNORE_DEPRECATIONS
}

const char* AppId() {
  return Icon().windowClass.empty() ? g_get_prgname() : Icon().windowClass.c_str();
}

}  // namespace framework
