// What dialogs do alike on every platform: the answers to the dialog manager's messages.
#include "framework/window.h"

#include "framework/input.h"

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
    case WM_ACTIVATE: {
      // After the system's own handling, which gives the focus back to the last control.
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      if ((wParam & 0xFFFF) != WA_INACTIVE) FocusDefaultControl();
      return result;
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

bool CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || !IsChild(msg->hwnd)) return false;
  DispatchDialogKey(*msg);
  return true;
}

bool CDialog::AnswerKey(MSG* msg, KeyAnswer answer) {
  switch (answer) {
    case KeyAnswer::kSwallow:
      return true;
    case KeyAnswer::kPassOn:
      return false;
    default:
      return CDialog::PreTranslateMessage(msg);
  }
}

void CDialog::FocusDefaultControl() {
  if (m_focusControlId == 0) return;
  for (CWnd* child : GetChildren())
    if (child->GetDlgCtrlID() == m_focusControlId && child->IsWindowVisible())
      return child->SetFocus();
}

}  // namespace framework
