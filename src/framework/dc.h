// The paint context handed to WM_PAINT and DrawItem: GDI's device context operations that
// the client's windows use.
#pragma once

#include <memory>
#include <string>

#include "framework/bitmap.h"
#include "framework/raster.h"
#include "framework/types.h"

namespace framework {

class CDC {
 public:
  struct Surface;
  explicit CDC(Surface* surface);
  ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  int Width() const;
  int Height() const;
  // The pixels behind the context, for raster operations.
  PixelView Pixels();

  void FillSolidRect(const CRect& rect, COLORREF color) { FillRect(Pixels(), rect, color); }
  void DrawBitmap(int x, int y, int w, int h, const Bitmap& source, int sx, int sy, RasterOp op) {
    framework::BitBlt(Pixels(), x, y, w, h, source, sx, sy, op);
  }
  void StretchBitmap(int x, int y, int w, int h, const Bitmap& source, int sx, int sy, int sw,
                     int sh, RasterOp op) {
    framework::StretchBlt(Pixels(), x, y, w, h, source, sx, sy, sw, sh, op);
  }
  void Edge(const CRect& rect, UINT edge) { DrawEdge(Pixels(), rect, edge); }
  void FocusRect(const CRect& rect) { DrawFocusRect(Pixels(), rect); }

  // Text in the menu font of the system, with a transparent background.
  COLORREF SetTextColor(COLORREF color);
  void DrawText(const std::u16string& text, const CRect& rect, UINT format);
  // Text from its top-left corner, unclipped, in the bold UI font when asked.
  void TextOut(int x, int y, const std::u16string& text, bool bold);

 private:
  Surface* m_surface;
  COLORREF m_textColor = 0;
};

}  // namespace framework
