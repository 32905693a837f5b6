// Push-button behaviour shared by every backend: capture on press, the pushed look while the
// pointer stays over the button, BN_CLICKED on release over it.
#include <algorithm>

#include "framework/window.h"

namespace framework {

bool CButton::Create(const std::u16string& caption, UINT style, const CRect& rect, CWnd* parent,
                     int controlId) {
  if (!CreateChild(parent, rect, style, controlId, caption)) return false;
  // Reached only once the child window exists; a failed CreateChild skips the hook.
  PreSubclassWindow();
  return true;
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const CPoint point{LowWordSigned(lParam), HighWordSigned(lParam)};
  switch (message) {
    case WM_PAINT: {
      DRAWITEMSTRUCT item;
      item.CtlID = GetDlgCtrlID();
      item.itemState = (m_pushed ? ODS_SELECTED : 0) | (HasFocus() ? ODS_FOCUS : 0) |
                       (IsWindowEnabled() ? 0 : ODS_DISABLED);
      // wParam carries a CDC pointer, as the dialog painting code sends it, not a device context
      // handle.
      item.pDC = reinterpret_cast<CDC*>(wParam);
      item.rcItem = GetClientRect();
      DrawItem(&item);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetCapture();
      SendMessage(BM_SETSTATE, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      // Sends only on a change: dragging off a pushed button compares false with true and clears
      // the state, and coming back sets it again.
      if (GetCapture() == this && GetClientRect().PtInRect(point) != m_pushed)
        SendMessage(BM_SETSTATE, !m_pushed);
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() != this) return 0;
      ReleaseCapture();
      // Read before BM_SETSTATE clears m_pushed, or no release would count as a click. The parent
      // is told last, and no member is used after its handler returns.
      const bool clicked = m_pushed && GetClientRect().PtInRect(point);
      SendMessage(BM_SETSTATE, FALSE);
      if (clicked && GetParent())
        GetParent()->SendMessage(WM_COMMAND, MakeWParam(GetDlgCtrlID(), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(this));
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SendMessage(BM_SETSTATE, TRUE);
      return 0;
    case WM_KEYUP:
      // Losing the focus clears m_pushed, so a space released after that doesn't click.
      if (wParam == VK_SPACE && m_pushed) {
        SendMessage(BM_SETSTATE, FALSE);
        if (GetParent())
          GetParent()->SendMessage(WM_COMMAND, MakeWParam(GetDlgCtrlID(), BN_CLICKED),
                                   reinterpret_cast<LPARAM>(this));
      }
      return 0;
    case WM_KILLFOCUS:
      if (GetCapture() == this) ReleaseCapture();
      if (m_pushed) SendMessage(BM_SETSTATE, FALSE);
      return 0;
    case BM_SETSTATE:
      // Repaints only on a real change, so auto-repeated space presses cause no redraw.
      if (m_pushed != (wParam != 0)) {
        m_pushed = wParam != 0;
        Invalidate();
      }
      return 0;
    case BM_GETSTATE:
      return m_pushed ? BST_PUSHED : 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

// Holds one window and one text; a later call replaces both. The text is kept while inactive too,
// so that Activate(true) can show it.
bool CToolTipCtrl::AddTool(CWnd* window, const std::u16string& text) {
  if (window == nullptr) return false;
  m_owner = window;
  m_text = text;
  if (m_active) window->SetTooltipText(text);
  return true;
}

// A null window means the one from the last AddTool; with none yet, AddTool refuses and the text
// is not kept.
void CToolTipCtrl::UpdateTipText(const std::u16string& text, CWnd* window) {
  AddTool(window ? window : m_owner, text);
}

void CToolTipCtrl::Activate(bool active) {
  m_active = active;
  if (m_owner) m_owner->SetTooltipText(active ? m_text : u"");
}

CWnd* GetNextDlgGroupItem(CWnd* parent, CWnd* current) {
  if (parent == nullptr || current == nullptr) return nullptr;
  const std::vector<CWnd*>& controls = parent->GetChildren();
  auto at = std::find(controls.begin(), controls.end(), current);
  if (at == controls.end()) return nullptr;
  // The group runs from the last WS_GROUP control at or before `current` to the next one.
  size_t index = at - controls.begin(), first = index;
  while (first > 0 && !(controls[first]->GetStyle() & WS_GROUP)) --first;
  size_t end = index + 1;
  while (end < controls.size() && !(controls[end]->GetStyle() & WS_GROUP)) ++end;
  // With five controls and WS_GROUP on 0 and 3, index 1 gives 2, while index 2 finds the end at 3
  // and wraps to 0. A control alone in its group gets itself back.
  size_t next = index + 1 < end ? index + 1 : first;
  return controls[next];
}

}  // namespace framework
