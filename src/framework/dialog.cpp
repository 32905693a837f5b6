// What dialogs do alike on every platform: the answers to the dialog manager's messages.
#include "framework/window.h"

namespace framework {

bool CDialog::Create(int templateId, CWnd* parent, const CRect* rect) {
  m_templateId = templateId;
  m_pParentWnd = parent;
  if (!CreateFromTemplate()) return false;
  if (rect) SetWindowPos(rect->left, rect->top, rect->Width(), rect->Height(), SWP_NOZORDER);
  if (m_style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return true;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      if ((wParam & 0xFFFF) == IDOK && lParam == 0) {
        OnOK();
        return 0;
      }
      if ((wParam & 0xFFFF) == IDCANCEL && lParam == 0) {
        OnCancel();
        return 0;
      }
      return OnCommand(wParam, lParam) ? 0 : 1;
    case WM_CLOSE:
      OnCancel();  // the dialog manager turns a close into Cancel
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

}  // namespace framework
