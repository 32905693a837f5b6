/*
 * Computes rectangles and codes from the piece sizes in FrameMetrics and the window's size;
 * nothing is stored between calls. Painting, hit testing and the browser's place read the same
 * metrics, so they agree as long as the caller passes the same maximised flag to each. HitTest's
 * result feeds SizingCommand, and ClampSizing limits the rectangle while it is being sized.
 */
#include "game/frame_rules.h"

#include <algorithm>

#include "framework/winapi.h"

namespace game {
namespace {

// Hit codes and sizing commands, as Win32 numbers them.
constexpr int kHtClient = 1, kHtLeft = 10, kHtRight = 11, kHtTop = 12, kHtTopLeft = 13,
              kHtTopRight = 14, kHtBottom = 15, kHtBottomLeft = 16, kHtBottomRight = 17;

CRect At(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

}  // namespace

std::vector<PiecePlacement> FramePlacements(const FrameMetrics& m, int cw, int ch, bool maximized) {
  if (maximized) return {{2, At(0, 0, cw, m.H(2))}};
  // Corners fix the ends and edges fill what is left: with cw 1000, W(1) 10 and W(3) 20, piece 2
  // starts at 10 and is 970 wide.
  return {
      {1, At(0, 0, m.W(1), m.H(1))},
      {3, At(cw - m.W(3), 0, m.W(3), m.H(3))},
      {2, At(m.W(1), 0, cw - m.W(1) - m.W(3), m.H(2))},
      {4, At(0, m.H(1), m.W(4), ch - m.H(1) - m.H(6))},
      {5, At(cw - m.W(5), m.H(3), m.W(5), ch - m.H(3) - m.H(8))},
      {6, At(0, ch - m.H(6), m.W(6), m.H(6))},
      {8, At(cw - m.W(8), ch - m.H(8), m.W(8), m.H(8))},
      {7, At(m.W(6), ch - m.H(7), cw - m.W(6) - m.W(8), m.H(7))},
  };
}

int HitTest(const FrameMetrics& m, const CRect& r, CPoint p, bool maximized, bool fullScreen) {
  if (maximized || fullScreen) return kHtClient;
  // Corners come before edges, because a point in a corner also passes an edge test below. The top
  // between the corners counts as client area.
  if (p.x <= r.left + m.W(1) && p.y <= r.top + m.H(1)) return kHtTopLeft;
  if (p.x >= r.right - m.W(3) && p.y <= r.top + m.H(3)) return kHtTopRight;
  if (p.x <= r.left + m.W(6) && p.y >= r.bottom - m.H(6)) return kHtBottomLeft;
  if (p.x >= r.right - m.W(8) && p.y >= r.bottom - m.H(8)) return kHtBottomRight;
  if (p.x <= r.left + m.W(4)) return kHtLeft;
  if (p.x >= r.right - m.W(5)) return kHtRight;
  if (p.y >= r.bottom - m.H(7)) return kHtBottom;
  return kHtClient;
}

unsigned SizingCommand(int hit) {
  switch (hit) {
    case kHtLeft:
      return 0xF001;
    case kHtRight:
      return 0xF002;
    case kHtTop:
      return 0xF003;
    case kHtTopLeft:
      return 0xF004;
    case kHtTopRight:
      return 0xF005;
    case kHtBottom:
      return 0xF006;
    case kHtBottomLeft:
      return 0xF007;
    case kHtBottomRight:
      return 0xF008;
    default:
      return 0;
  }
}

void ClampSizing(CRect* rect, int minWidth, int minHeight) {
  if (rect->Width() < minWidth) rect->right = rect->left + minWidth;
  if (rect->Height() < minHeight) rect->bottom = rect->top + minHeight;
}

CRect FirstRestoreRect(int workWidth, int workHeight, int minWidth, int minHeight) {
  // A work width of 800 and a minimum of 1000 give -100, raised to 0.
  const int x = std::max((workWidth - minWidth) / 2, 0);
  const int y = std::max((workHeight - minHeight) / 2, 0);
  return {x, y, x + minWidth, y + minHeight};
}

CRect ButtonRect(int windowWidth, int x, int y, int width, int height, int rightBorder,
                 bool maximized) {
  // x is an offset from the right: width 1000, x -40 and border 5 give left 955, or 960 when
  // maximised.
  const int left = windowWidth + x - (maximized ? 0 : rightBorder);
  return At(left, y, width, height);
}

CRect BrowserRect(const FrameMetrics& m, int ww, int wh, bool maximized) {
  if (maximized) return At(0, m.H(2), ww, wh - m.H(2));
  return At(m.W(4), m.H(2), ww - m.W(4) - m.W(5), wh - m.H(2) - m.H(7));
}

}  // namespace game
