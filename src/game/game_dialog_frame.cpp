// The game window's frame: painting its pieces, and the normal, maximised and full-screen
// sizes.
#include "game/game_dialog.h"

#include "config/skin_rules.h"
#include "framework/shell.h"
#include "game/frame_rules.h"

namespace game {

using config::GameButtonType;
using framework::Bitmap;
using framework::CPoint;
using framework::CRect;

// ---- frame ---------------------------------------------------------------------------------

void CGameDialog::OnPaint(framework::CDC& dc) {
  // The page covers the whole window then, so there is no frame to draw.
  if (m_fullScreen) return;
  const CRect client = GetClientRect();
  for (const game::PiecePlacement& place :
       game::FramePlacements(m_frame, client.Width(), client.Height(), m_maximized)) {
    // Pieces are numbered from 1: piece 1 is m_framePieces[0] and piece 8 the last.
    const Bitmap& piece = m_framePieces[place.piece - 1];
    dc.StretchBitmap(place.rect.left, place.rect.top, place.rect.Width(), place.rect.Height(),
                     piece, 0, 0, piece.width(), piece.height(), framework::SRCCOPY);
  }
  // Asked to repaint after the pieces are drawn, so that the buttons come out on top of them.
  for (const SkinButton& b : m_skinButtons) b.button->Invalidate();
  dc.SetTextColor(m_titleColor);
  dc.TextOut(m_titleX, m_titleY, m_titleText, true);
}

void CGameDialog::OnMouseMove(WPARAM flags, CPoint point) {
  // A drag needs the left button alone, as the equality fails with Ctrl or Shift held, and the
  // pointer above m_frame.H(2).
  if (flags == MK_LBUTTON && !m_maximized && !m_fullScreen && point.y < m_frame.H(2) &&
      !(point == m_lastMouse)) {
    CRect r = GetWindowRect();
    // m_lastMouse stays as it was, because the point is relative to the window: grabbed at (50,
    // 10) and moved to (53, 12), the window shifts by (3, 2) and the pointer is at (50, 10) in it
    // again.
    r.OffsetRect(point.x - m_lastMouse.x, point.y - m_lastMouse.y);
    MoveWindow(r);
    return;
  }
  m_lastMouse = point;
}

framework::CRect CGameDialog::NormalPosition() const {
  framework::WINDOWPLACEMENT placement;
  return GetWindowPlacement(&placement) ? placement.rcNormalPosition : GetWindowRect();
}

// Placement, not the window rectangle: a minimised window's rectangle lies off the screen.
void CGameDialog::ShowAt(const CRect& rect) {
  framework::WINDOWPLACEMENT placement;
  placement.showCmd = SW_SHOWNORMAL;
  placement.rcNormalPosition = rect;
  SetWindowPlacement(placement);
}

void CGameDialog::MaximizeToWorkArea() {
  // Saved only on the way from normal to maximised; LeaveFullScreen calls this with m_maximized
  // still set, and saving then would replace the normal size.
  if (m_restoreRectValid && !m_maximized) m_restoreRect = NormalPosition();
  m_maximized = true;
  const CRect work = framework::GetWorkArea(this);
  if (auto* restore = FindButtonByType(GameButtonType::kRestore)) restore->ShowWindow(SW_SHOW);
  if (auto* maximize = FindButtonByType(GameButtonType::kMaximize)) maximize->ShowWindow(SW_HIDE);
  ShowAt(work);
  LayoutChildren();
}

void CGameDialog::RestoreNormalSize() {
  m_maximized = false;
  if (!m_restoreRectValid) {
    const CRect work = framework::GetWorkArea(this);
    m_restoreRect = game::FirstRestoreRect(work.Width(), work.Height(), Settings().minGameWidth,
                                           Settings().minGameHeight);
    // FirstRestoreRect is given only the work area's size, so its result is moved to the area's
    // corner: with left at 1920, an x of 100 becomes 2020.
    m_restoreRect.OffsetRect(work.left, work.top);
    m_restoreRectValid = true;
  }
  if (auto* restore = FindButtonByType(GameButtonType::kRestore)) restore->ShowWindow(SW_HIDE);
  if (auto* maximize = FindButtonByType(GameButtonType::kMaximize)) maximize->ShowWindow(SW_SHOW);
  ShowAt(m_restoreRect);
  LayoutChildren();
}

void CGameDialog::EnterFullScreen() {
  // Read before the window moves; LeaveFullScreen goes back to it.
  m_placementBeforeFullScreen = NormalPosition();
  if (!m_maximized) m_restoreRect = m_placementBeforeFullScreen;
  // The monitor the window is on, which isn't always the first.
  m_fullScreenRect = framework::GetMonitorRect(this);
  ShowSkinButtons(false);
  m_logo.ShowWindow(SW_HIDE);
  // Relative to the window, so the rectangle starts at 0, 0 even on a second monitor.
  if (m_pBrowser && m_pBrowser->IsWindow()) m_pBrowser->MoveWindow(FullScreenPageRect());
  // Set before ShowAt, so a repaint during the resize draws no frame.
  m_fullScreen = true;
  SetFullScreenState(true);
  ShowAt(m_fullScreenRect);
  Invalidate();
}

void CGameDialog::LeaveFullScreen() {
  ShowSkinButtons(true);
  m_logo.ShowWindow(SW_SHOW);
  m_fullScreen = false;
  SetFullScreenState(false);
  // Back to the old place first, so that MaximizeToWorkArea measures the monitor the window came
  // from.
  ShowAt(m_placementBeforeFullScreen);
  if (m_maximized)
    MaximizeToWorkArea();
  else
    RestoreNormalSize();
}

void CGameDialog::ToggleFullScreen() {
  if (m_fullScreen)
    LeaveFullScreen();
  else
    EnterFullScreen();
}

// The page's own full screen is the window's: the page covers the screen, not the area below
// the title bar, and leaving it returns the window to the state it had.
void CGameDialog::FullScreenChanged(toolkit::CWebBrowser*, bool fullScreen) {
  if (fullScreen) {
    // False when the window was already in full screen, so the page's leaving doesn't end what it
    // didn't start.
    m_pageFullScreen = !m_fullScreen;
    if (!m_fullScreen) EnterFullScreen();
  } else if (m_pageFullScreen) {
    m_pageFullScreen = false;
    if (m_fullScreen) LeaveFullScreen();
  }
}

void CGameDialog::ShowSkinButtons(bool show) {
  for (const SkinButton& b : m_skinButtons) {
    const bool hiddenLink = config::IsType(b.button->GetTypeTag(), GameButtonType::kHiddenPageLink);
    b.button->ShowWindow(show && (!hiddenLink || m_hiddenLinkShown) ? SW_SHOW : SW_HIDE);
  }
}

}  // namespace game
