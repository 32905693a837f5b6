// Raster operations on 24- and 32-bit pixel buffers (BGR or BGRX/BGRA, top-down rows), with
// the meaning of their GDI counterparts. The paint context of the Linux backend draws with
// them; they are also what the tests check.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/bitmap.h"
#include "framework/types.h"

namespace framework {

#ifdef _WIN32  // the system headers make these names macros; the enum carries the same values
#undef SRCCOPY
#undef SRCINVERT
#undef SRCAND
#endif
enum RasterOp : uint32_t {
  SRCCOPY = 0x00CC0020,
  SRCINVERT = 0x00660046,
  SRCAND = 0x008800C6,
};

// A writable view of pixels; the paint context's surface or a Bitmap.
struct PixelView {
  uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  int bytesPerPixel = 4;

  static PixelView Of(Bitmap& bitmap) {
    return {bitmap.Row(0), bitmap.width(), bitmap.height(), bitmap.stride(),
            bitmap.bytesPerPixel()};
  }
  uint8_t* At(int x, int y) const { return data + y * stride + x * bytesPerPixel; }
};

void FillRect(const PixelView& target, const CRect& rect, COLORREF color);

// Copies source (sx, sy, w, h) to target (x, y) combining colour channels by `op`; parts
// outside either buffer are skipped. Alpha is not blended: GDI blits ignore it.
void BitBlt(const PixelView& target, int x, int y, int w, int h, const Bitmap& source, int sx,
            int sy, RasterOp op);

// Stretches source (sx, sy, sw, sh) over target (x, y, w, h), nearest pixel.
void StretchBlt(const PixelView& target, int x, int y, int w, int h, const Bitmap& source, int sx,
                int sy, int sw, int sh, RasterOp op);

COLORREF GetPixel(const PixelView& target, int x, int y);

// A 3D edge of two one-pixel lines: light above and left, dark below and right when raised.
void DrawEdge(const PixelView& target, const CRect& rect, UINT edge);

// A dotted rectangle drawn by inverting every other pixel, as the focus rectangle is.
void DrawFocusRect(const PixelView& target, const CRect& rect);

// Colours of the classic system palette that the buttons use.
COLORREF GetSysColor(int index);

}  // namespace framework
