#include "framework/region.h"

#include <algorithm>

namespace framework {

CRect Region::Bounds() const {
  if (rects.empty()) return {};
  CRect box = rects.front();
  for (const CRect& r : rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

namespace {

template <typename Inside>
Region RowRuns(const Bitmap& image, Inside inside) {
  Region region;
  for (int y = image.height() - 1; y >= 0; --y) {
    int x = 0;
    while (x < image.width()) {
      while (x < image.width() && !inside(image.Pixel(x, y))) ++x;
      const int start = x;
      while (x < image.width() && inside(image.Pixel(x, y))) ++x;
      // Right and bottom are exclusive: pixels 2 to 4 of row 7 give {2, 7, 5, 8}. x equals start
      // when the row ended without another run.
      if (x > start) region.rects.push_back({start, y, x, y + 1});
    }
  }
  return region;
}

}  // namespace

Region RegionFromMask(const Bitmap& mask, COLORREF key) {
  return RowRuns(mask, [key](const uint8_t* p) { return RGB(p[2], p[1], p[0]) != key; });
}

Region RegionFromAlpha(const Bitmap& image) {
  // Only 32-bit pixels have a p[3] of their own to test.
  if (image.bitsPerPixel() != 32) {
    Region whole;
    if (image.IsValid()) whole.rects.push_back({0, 0, image.width(), image.height()});
    return whole;
  }
  return RowRuns(image, [](const uint8_t* p) { return p[3] != 0; });
}

}  // namespace framework
