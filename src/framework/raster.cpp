/*
 * Draws fills, copies, stretches, edges and focus dots straight into the caller's pixel memory.
 * Solid colours pass through SetColor, which drops points outside the target, and then PutPixel,
 * which merges the bytes. The two blits call PutPixel directly, so they clip beforehand. Nothing
 * is kept between calls: the pixels behind the view are the only state. Rectangles exclude their
 * right column and bottom row.
 */
#include "framework/raster.h"

#include <algorithm>
#include <cstring>

namespace framework {
namespace {

uint8_t Combine(uint8_t target, uint8_t source, RasterOp op) {
  switch (op) {
    case SRCINVERT:
      return target ^ source;
    case SRCAND:
      return target & source;
    default:
      return source;
  }
}

// Does no bounds check: x and y must already lie inside the target. On 32-bit targets the fourth
// byte becomes 0xFF whatever the op, so drawn pixels end up opaque.
void PutPixel(const PixelView& target, int x, int y, const uint8_t* bgr, RasterOp op) {
  uint8_t* p = target.At(x, y);
  for (int c = 0; c < 3; ++c) p[c] = Combine(p[c], bgr[c], op);
  if (target.bytesPerPixel == 4) p[3] = 0xFF;
}

void SetColor(const PixelView& target, int x, int y, COLORREF color) {
  const uint8_t bgr[3] = {static_cast<uint8_t>(GetBValue(color)),
                          static_cast<uint8_t>(GetGValue(color)),
                          static_cast<uint8_t>(GetRValue(color))};
  if (x >= 0 && y >= 0 && x < target.width && y < target.height)
    PutPixel(target, x, y, bgr, SRCCOPY);
}

}  // namespace

// One row is filled pixel by pixel, the others are copies of it.
void FillRect(const PixelView& target, const CRect& rect, COLORREF color) {
  // Clipping first keeps the memcpy below inside the buffer; a rectangle wholly outside the target
  // ends up empty here and draws nothing.
  const int left = std::max(rect.left, 0), right = std::min(rect.right, target.width);
  const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, target.height);
  if (left >= right || top >= bottom) return;
  for (int x = left; x < right; ++x) SetColor(target, x, top, color);
  const size_t bytes = static_cast<size_t>(right - left) * target.bytesPerPixel;
  for (int y = top + 1; y < bottom; ++y)
    std::memcpy(target.At(left, y), target.At(left, top), bytes);
}

void BitBlt(const PixelView& target, int x, int y, int w, int h, const Bitmap& source, int sx,
            int sy, RasterOp op) {
  // The part inside both buffers.
  const int first = std::max({0, -x, -sx}),
            last = std::min({w, target.width - x, source.width() - sx});
  // Columns are already clipped: x = -3 with sx = 0 gives first = 3, so source column 3 lands on
  // target column 0. Rows are tested one by one instead.
  for (int row = 0; row < h; ++row) {
    const int ty = y + row, syRow = sy + row;
    if (ty < 0 || ty >= target.height || syRow < 0 || syRow >= source.height()) continue;
    for (int col = first; col < last; ++col)
      PutPixel(target, x + col, ty, source.Pixel(sx + col, syRow), op);
  }
}

void StretchBlt(const PixelView& target, int x, int y, int w, int h, const Bitmap& source, int sx,
                int sy, int sw, int sh, RasterOp op) {
  // Besides skipping empty areas, this keeps w and h from being zero divisors and w from being a
  // negative vector size.
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  std::vector<int> columns(w);  // the source column of each target column, or -1
  for (int col = 0; col < w; ++col) {
    const int tx = x + col;
    // With w = 4 and sw = 2, columns 0 to 3 read source offsets 0, 0, 1, 1. The product is 64-bit
    // because col * sw can exceed an int.
    const int sxCol = sx + static_cast<int>(static_cast<long long>(col) * sw / w);
    columns[col] =
        tx < 0 || tx >= target.width || sxCol < 0 || sxCol >= source.width() ? -1 : sxCol;
  }
  for (int row = 0; row < h; ++row) {
    const int ty = y + row;
    const int syRow = sy + static_cast<int>(static_cast<long long>(row) * sh / h);
    if (ty < 0 || ty >= target.height || syRow < 0 || syRow >= source.height()) continue;
    for (int col = 0; col < w; ++col)
      if (columns[col] >= 0) PutPixel(target, x + col, ty, source.Pixel(columns[col], syRow), op);
  }
}

COLORREF GetPixel(const PixelView& target, int x, int y) {
  // RGB leaves the top byte zero, so this value can't be mistaken for a pixel's colour.
  if (x < 0 || y < 0 || x >= target.width || y >= target.height) return 0xFFFFFFFF;
  const uint8_t* p = target.At(x, y);
  return RGB(p[2], p[1], p[0]);
}

void DrawEdge(const PixelView& target, const CRect& rect, UINT edge) {
  const bool raised = edge == EDGE_RAISED;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = RGB(105, 105, 105);
  const COLORREF topLeft = raised ? light : dark, bottomRight = raised ? dark : light;
  for (int x = rect.left; x < rect.right; ++x) {
    SetColor(target, x, rect.top, topLeft);
    SetColor(target, x, rect.bottom - 1, bottomRight);
  }
  // The columns are drawn after the rows and so settle the shared corners: top right takes
  // bottomRight, bottom left takes topLeft.
  for (int y = rect.top; y < rect.bottom; ++y) {
    SetColor(target, rect.left, y, topLeft);
    SetColor(target, rect.right - 1, y, bottomRight);
  }
}

void DrawFocusRect(const PixelView& target, const CRect& rect) {
  // Touches only pixels whose x + y is even; drawing the same rectangle again restores the
  // colours.
  auto invert = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= target.width || y >= target.height || (x + y) % 2) return;
    uint8_t* p = target.At(x, y);
    for (int c = 0; c < 3; ++c) p[c] = ~p[c];
  };
  for (int x = rect.left; x < rect.right; ++x) {
    invert(x, rect.top);
    invert(x, rect.bottom - 1);
  }
  // Leaves out the top and bottom rows, whose corners are done already: inverting them again would
  // undo them.
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    invert(rect.left, y);
    invert(rect.right - 1, y);
  }
}

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    default:
      return RGB(0, 0, 0);
  }
}

}  // namespace framework
