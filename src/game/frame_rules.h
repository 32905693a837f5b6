// The game window's frame as pure geometry: where the eight skin pieces go, which part of
// the window sizes it, where the buttons and the browser sit, and the rectangles of the
// size states.
#pragma once

#include <array>
#include <vector>

#include "framework/types.h"

namespace game {

using framework::CPoint;
using framework::CRect;

// W1..W8 and H1..H8: the sizes of the frame pieces, index 0 for piece 1.
struct FrameMetrics {
  std::array<int, 8> w{};
  std::array<int, 8> h{};
  int W(int piece) const { return w[piece - 1]; }
  int H(int piece) const { return h[piece - 1]; }
};

struct PiecePlacement {
  int piece;  // 1..8
  CRect rect;
};

// Pieces to paint for a client area of cw x ch, in painting order; maximised paints the
// title bar alone.
std::vector<PiecePlacement> FramePlacements(const FrameMetrics& m, int cw, int ch, bool maximized);

// HT* code for a screen point over a window rectangle in the normal state.
int HitTest(const FrameMetrics& m, const CRect& window, CPoint point, bool maximized,
            bool fullScreen);

// WM_SYSCOMMAND value that starts sizing from a hit code; 0 for codes that don't size.
unsigned SizingCommand(int hit);

// Keeps the rectangle at least minWidth x minHeight by moving its right and bottom edges.
void ClampSizing(CRect* rect, int minWidth, int minHeight);

// The first restored rectangle: the configured minimum size centred on a work area of
// workWidth x workHeight, never left of or above 0, the work area's origin not added.
CRect FirstRestoreRect(int workWidth, int workHeight, int minWidth, int minHeight);

// Button rectangle: anchored to the right edge; one right border in from it when not maximised.
CRect ButtonRect(int windowWidth, int x, int y, int width, int height, int rightBorder,
                 bool maximized);

// Browser rectangle for a window of ww x wh.
CRect BrowserRect(const FrameMetrics& m, int ww, int wh, bool maximized);

}  // namespace game
