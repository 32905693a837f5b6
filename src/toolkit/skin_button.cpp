/*
 * Paints a push button, check box or radio button from a set of bitmaps and runs its mouse and
 * keyboard behaviour. PreSubclassWindow settles the kind before owner drawing is switched on. From
 * then on WindowProc keeps the hover, press and check flags, and DrawItem reads them to choose the
 * face. The pushed state isn't stored here: it is read and set through button messages, and both
 * methods bring it in line with the pointer during a press.
 */
#include "toolkit/skin_button.h"

#include "framework/shell.h"

namespace toolkit {

using framework::CPoint;
using framework::CRect;
using framework::CWnd;

void CxSkinButton::SetSkin(BitmapPtr normal, BitmapPtr down, BitmapPtr over, BitmapPtr disabled,
                           BitmapPtr focus, BitmapPtr mask, int drawMode, int border,
                           int focusMargin) {
  m_normalImage = std::move(normal);
  m_downImage = std::move(down);
  m_overImage = std::move(over);
  m_focusImage = std::move(focus);
  // Without a disabled bitmap the normal one stands in. The member is read because `normal` has
  // already been moved from, so it must be assigned first.
  m_disabledImage = disabled ? std::move(disabled) : m_normalImage;
  m_drawMode = ClampDrawMode(drawMode);
  m_border = border != 0;
  m_focusMargin = ClampFocusMargin(focusMargin);
  m_maskImage = std::move(mask);
  if (m_maskImage) {
    m_region = framework::RegionFromMask(*m_maskImage, kMaskKey);
    if (!m_region.IsEmpty()) SetWindowRgn(m_region);
    if (m_drawMode == kDrawAtSize)
      SetWindowPos(0, 0, m_maskImage->width(), m_maskImage->height(), SWP_NOZORDER | SWP_NOMOVE);
  }
  Invalidate();
}

// The first call creates the tip and registers the button with it; once it exists, later calls
// only replace the text.
void CxSkinButton::SetTipText(const std::u16string& text) {
  if (!m_tip.IsCreated()) {
    if (m_tip.Create(this) && m_tip.AddTool(this, text)) m_tip.Activate(true);
    return;
  }
  m_tip.UpdateTipText(text, this);
}

COLORREF CxSkinButton::SetLabelColor(COLORREF color) {
  COLORREF previous = m_textColor;
  m_textColor = color;
  return previous;
}

void CxSkinButton::SetLink(const char* text) {
  m_link = LinkFromText(text);
}

void CxSkinButton::PreSubclassWindow() {
  // Must come before BS_OWNERDRAW is added: button types share the low style bits, so an auto
  // check box (3) combined with owner draw (0xB) reads as 0xB and its kind is lost.
  m_kind = ButtonKindFromStyle(GetStyle());
  CButton::PreSubclassWindow();
  ModifyStyle(0, BS_OWNERDRAW);
}

const framework::Bitmap* CxSkinButton::FaceBitmap(Face face) const {
  switch (face) {
    case Face::kNormal:
      return m_normalImage.get();
    case Face::kDown:
      return m_downImage.get();
    case Face::kOver:
      return m_overImage.get();
    case Face::kFocus:
      return m_focusImage.get();
    case Face::kDisabled:
      return m_disabledImage.get();
    default:
      return nullptr;
  }
}

void CxSkinButton::DrawItem(framework::DRAWITEMSTRUCT* item) {
  framework::CDC& dc = *item->pDC;
  // Keep the pressed look in step with the pointer while the button holds the mouse.
  if (m_pressing && GetCapture() == this) {
    const bool over = WindowFromPoint(GetCursorPos()) == this;
    const bool pushed = SendMessage(BM_GETSTATE) & BST_PUSHED;
    // This paint is dropped after the correction, since the item's state still describes the old
    // look.
    if (over != pushed) {
      SendMessage(BM_SETSTATE, over);
      return;
    }
  }
  const CRect rect = item->rcItem;
  const bool disabled = item->itemState & ODS_DISABLED;
  // A checked button stays sunken after release; a disabled one is never drawn sunken, even when
  // checked.
  const bool pressed = !disabled && ((item->itemState & ODS_SELECTED) || m_checked);
  const FaceSet faces{m_normalImage != nullptr, m_downImage != nullptr, m_overImage != nullptr,
                      m_focusImage != nullptr, m_disabledImage != nullptr};
  const framework::Bitmap* face =
      FaceBitmap(ChooseFace(item->itemState, m_checked, m_hovering, faces));
  if (face)
    DrawFace(dc.Pixels(), rect, *face, m_maskImage.get(), m_drawMode);
  else
    dc.FillSolidRect(rect, framework::GetSysColor(COLOR_BTNFACE));
  if (m_border) dc.Edge(rect, pressed ? EDGE_SUNKEN : EDGE_RAISED);

  CRect label = LabelRect(rect, m_focusMargin, pressed);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // The highlight copy goes first and the gray one lands over it, one pixel up and left, which
  // gives an etched look. Returning here also skips the focus rectangle.
  if (disabled) {
    dc.SetTextColor(framework::GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.DrawText(GetWindowText(), label, format);
    label.OffsetRect(-1, -1);
    dc.SetTextColor(framework::GetSysColor(COLOR_GRAYTEXT));
    dc.DrawText(GetWindowText(), label, format);
    return;
  }
  if ((item->itemState & ODS_FOCUS) && m_focusMargin > 0) {
    CRect focus = rect;
    focus.DeflateRect(m_focusMargin, m_focusMargin);
    dc.FocusRect(focus);
  }
  dc.SetTextColor(m_textColor);
  dc.DrawText(GetWindowText(), label, format);
}

// The coordinates are signed because a captured mouse can be left of or above the button: a low
// word of 0xFFFF means -1, not 65535.
bool CxSkinButton::PointIsOverMe(LPARAM lParam) const {
  const CPoint screen = ClientToScreen({LowWordSigned(lParam), HighWordSigned(lParam)});
  return WindowFromPoint(screen) == this;
}

void CxSkinButton::SetCheck(bool checked) {
  // Sent as a message so that WindowProc's handling, with its radio group update and repaint, runs
  // for every change.
  SendMessage(BM_SETCHECK, checked);
}

LRESULT CxSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_LBUTTONDOWN: {
      if (m_hovering && TrackMouseLeave(false)) m_hovering = false;
      LRESULT result = CButton::WindowProc(message, wParam, lParam);
      m_pressing = true;
      if (!m_link.empty()) framework::ShellOpen(m_link);
      return result;
    }
    case WM_LBUTTONDBLCLK:
      // A double click acts as a second press.
      return SendMessage(WM_LBUTTONDOWN, wParam, lParam);
    case WM_LBUTTONUP:
      // The check changes before the default handling, which sends the click notification, so a
      // parent asking then gets the new state. A click on a checked radio button leaves it
      // checked.
      if (m_kind != kPushButton && PointIsOverMe(lParam))
        SetCheck(m_kind == kCheckBox ? !m_checked : true);
      m_pressing = false;
      return CButton::WindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
      if (m_pressing && GetCapture() == this) {
        const bool over = PointIsOverMe(lParam);
        if (over != static_cast<bool>(SendMessage(BM_GETSTATE) & BST_PUSHED)) {
          SendMessage(BM_SETSTATE, over);
          Invalidate();
        }
        return 0;  // the pushed state is kept here, not by the default handling
      }
      // Leave tracking is requested once per entry; WM_MOUSELEAVE clears the flag, so the next
      // move asks again.
      if (!m_hovering && TrackMouseLeave(true)) {
        m_hovering = true;
        Invalidate();
      }
      return CButton::WindowProc(message, wParam, lParam);
    case WM_MOUSELEAVE:
      m_hovering = false;
      Invalidate();
      return 0;
    case WM_KILLFOCUS:
      // Losing focus in mid-press ends the press, so later moves no longer change the pushed
      // state.
      if (GetCapture() == this) {
        ReleaseCapture();
        m_pressing = false;
      }
      return CButton::WindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
      if (m_kind != kPushButton && wParam == VK_SPACE)
        SetCheck(m_kind == kCheckBox ? !m_checked : true);
      return CButton::WindowProc(message, wParam, lParam);
    case BM_SETCHECK:
      m_checked = wParam != 0 && m_kind != kPushButton;
      // Walks the group until it comes back to this button: from B in A, B, C it visits C, then A.
      // The messages are posted, so the others uncheck after this call.
      if (m_kind == kRadioButton && m_checked) {
        for (CWnd* other = framework::GetNextDlgGroupItem(GetParent(), this);
             other && other != this; other = framework::GetNextDlgGroupItem(GetParent(), other))
          other->PostMessage(UM_UNCHECK);
      }
      Invalidate();
      return 0;
    case BM_GETCHECK:
      return m_checked;
    case UM_UNCHECK:
      if (m_checked) {
        m_checked = false;
        Invalidate();
      }
      return 0;
    default:
      return CButton::WindowProc(message, wParam, lParam);
  }
}

}  // namespace toolkit
