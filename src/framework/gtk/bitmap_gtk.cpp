// PNG decoding through GdkPixbuf; needs no display.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "framework/bitmap.h"

namespace framework {
namespace {

void CopyPixels(GdkPixbuf* pixbuf, Bitmap* out) {
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  *out = Bitmap(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), alpha ? 32 : 24);
  const int bpp = out->bytesPerPixel();
  for (int y = 0; y < out->height(); ++y) {
    // Rows are found by rowstride, since they may be padded: three RGB pixels take 9 bytes, but
    // the next row can start later.
    const guint8* source = pixels + static_cast<size_t>(y) * rowstride;
    uint8_t* target = out->Row(y);
    for (int x = 0; x < out->width(); ++x, source += channels, target += bpp) {
      target[0] = source[2];  // RGB(A) to BGR(A)
      target[1] = source[1];
      target[2] = source[0];
      if (alpha) target[3] = source[3];
    }
  }
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Bitmap* out) {
  // Checked before the loader sees the data, so an image over the limits is never decoded.
  if (!PngWithinLimits(data, size)) return false;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr) return false;
  bool written = gdk_pixbuf_loader_write(loader, data, size, nullptr);
  // Closed even when the write failed, because a loader must be closed before its last reference
  // goes.
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  // The pixbuf belongs to the loader, so it has to be copied before the unref below.
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // CopyPixels reads one byte per channel in RGB order; other layouts are refused and leave `out`
  // unchanged.
  bool ok = pixbuf != nullptr && gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB &&
            gdk_pixbuf_get_bits_per_sample(pixbuf) == 8;
  if (ok) CopyPixels(pixbuf, out);
  g_object_unref(loader);
  return ok && out->IsValid();
}

}  // namespace framework
