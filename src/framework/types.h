// Geometry and colour types with the shapes of their Win32 counterparts.
#pragma once

#include <cstdint>

#include "framework/winapi.h"

namespace framework {

struct CPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

struct CSize {
  int cx = 0;
  int cy = 0;
};

// Right and bottom lie just outside: {0, 0, 10, 5} is 10 wide and holds x = 9 but not x = 10.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // Reversed rectangles count as empty too, such as one that DeflateRect shrank past its middle.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  // Moves each side, so the width changes by twice dx; negative amounts grow the rectangle.
  void DeflateRect(int dx, int dy) { left += dx, right -= dx, top += dy, bottom -= dy; }
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

#ifndef _WIN32  // Windows defines these as macros with the same meaning
// Red sits in the lowest byte: RGB(1, 2, 3) is 0x030201. Each value is cut to its low 8 bits, so
// 256 becomes 0.
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
  return c & 0xFF;
}
constexpr int GetGValue(COLORREF c) {
  return (c >> 8) & 0xFF;
}
constexpr int GetBValue(COLORREF c) {
  return (c >> 16) & 0xFF;
}
#endif

}  // namespace framework
