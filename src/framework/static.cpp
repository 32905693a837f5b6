// A static control that shows a picture.
#include "framework/window.h"

namespace framework {

// The picture is set before the window exists, so a WM_PAINT sent during creation already finds
// it.
bool CStatic::Create(const CRect& rect, CWnd* parent, int controlId, const Bitmap& picture) {
  m_picture = picture;
  return CreateChild(parent, rect, WS_CHILD | WS_VISIBLE | SS_BITMAP, controlId);
}

LRESULT CStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    // In this framework WM_PAINT carries the paint context in wParam, unlike the system's own
    // message.
    auto* dc = reinterpret_cast<CDC*>(wParam);
    dc->DrawBitmap(0, 0, m_picture.width(), m_picture.height(), m_picture, 0, 0, SRCCOPY);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace framework
