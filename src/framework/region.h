// A window shape as a union of rectangles.
#pragma once

#include <vector>

#include "framework/bitmap.h"
#include "framework/types.h"

namespace framework {

struct Region {
  std::vector<CRect> rects;
  bool IsEmpty() const { return rects.empty(); }
  // The smallest rectangle holding every one of them; empty for none.
  CRect Bounds() const;
};

// The pixels of `mask` whose colour differs from `key`, as one rectangle per maximal run of
// such pixels in a row, rows from the bottom up.
Region RegionFromMask(const Bitmap& mask, COLORREF key);

// The pixels whose alpha is above zero (a 24-bit picture is opaque everywhere).
Region RegionFromAlpha(const Bitmap& image);

}  // namespace framework
