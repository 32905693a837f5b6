// PNG decoding through GDI+ (flat API), from a stream over a movable memory block.
// Order matters: GDI+ needs the COM types that windows.h and objidl.h declare.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstring>

#include "framework/bitmap.h"

namespace framework {
namespace {

IStream* StreamOnCopy(const uint8_t* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  void* target = GlobalLock(block);
  if (target == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(target, data, size);
  GlobalUnlock(block);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return nullptr;
  }
  return stream;
}

bool CopyPixels(Gdiplus::GpBitmap* image, Bitmap* out) {
  using namespace Gdiplus;
  UINT width = 0, height = 0;
  PixelFormat format = 0;
  DllExports::GdipGetImageWidth(image, &width);
  DllExports::GdipGetImageHeight(image, &height);
  DllExports::GdipGetImagePixelFormat(image, &format);
  const bool alpha = IsAlphaPixelFormat(format);
  *out = Bitmap(static_cast<int>(width), static_cast<int>(height), alpha ? 32 : 24);
  if (!out->IsValid()) return false;
  GpRect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  BitmapData data{};
  data.Width = width;
  data.Height = height;
  data.Stride = out->stride();
  data.PixelFormat = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  data.Scan0 = out->Row(0);
  // Locking with our own buffer makes GDI+ write the converted rows straight into it.
  if (DllExports::GdipBitmapLockBits(image, &rect, ImageLockModeRead | ImageLockModeUserInputBuf,
                                     data.PixelFormat, &data) != Ok)
    return false;
  DllExports::GdipBitmapUnlockBits(image, &data);
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Bitmap* out) {
  if (!PngWithinLimits(data, size)) return false;
  IStream* stream = StreamOnCopy(data, size);
  if (stream == nullptr) return false;
  Gdiplus::GpBitmap* image = nullptr;
  bool ok = Gdiplus::DllExports::GdipCreateBitmapFromStream(stream, &image) == Gdiplus::Ok &&
            CopyPixels(image, out);
  if (image) Gdiplus::DllExports::GdipDisposeImage(image);
  stream->Release();
  return ok;
}

}  // namespace framework
