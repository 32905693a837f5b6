#include "toolkit/translucent_dialog.h"

#include "framework/input.h"
#include "framework/shell.h"

namespace toolkit {

using framework::CPoint;
using framework::CRect;
using framework::CSize;

CPoint CentredOrigin(const CRect& workArea, CSize framed) {
  return {workArea.left + (workArea.Width() - framed.cx) / 2,
          workArea.top + (workArea.Height() - framed.cy) / 2};
}

CTranslucentDialog::CTranslucentDialog(int templateId, std::unique_ptr<framework::Bitmap> image,
                                       framework::CWnd* parent)
    : CDialog(templateId, parent), m_image(std::move(image)) {}

CTranslucentDialog::~CTranslucentDialog() {
  DestroyWindow();
  delete m_pOverlay;
}

// The frame a captioned window would add around its client area; the centring counts it.
namespace {
constexpr int kFrameWidth = 2 * 8;
constexpr int kFrameHeight = 2 * 8 + 23;
}  // namespace

LRESULT CTranslucentDialog::OnCreate() {
  const int width = m_image ? m_image->width() : 0, height = m_image ? m_image->height() : 0;
  const bool framed = (GetStyle() & WS_CAPTION) == WS_CAPTION;
  const CSize outer{width + (framed ? kFrameWidth : 0), height + (framed ? kFrameHeight : 0)};
  const CPoint origin = CentredOrigin(framework::GetWorkArea(), outer);
  ModifyStyle(WS_CAPTION, WS_POPUP);
  SetWindowPos(origin.x, origin.y, width, height, SWP_NOZORDER);
  // The overlay is placed before it is first shown: moved afterwards, a window manager may
  // keep the place it chose for it.
  m_pOverlay = CreateOverlayDialog();
  if (m_pOverlay) m_pOverlay->CreateAndShow(GetWindowRect());
  return 0;
}

bool CTranslucentDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  OnBeforeFirstRender();
  RenderLayered();
  return true;
}

void CTranslucentDialog::RenderLayered() {
  if (m_image && m_image->IsValid()) UpdateLayered(*m_image);
}

LRESULT CTranslucentDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case WM_MOVE: {
      LRESULT result = CDialog::WindowProc(message, wParam, lParam);
      if (m_pOverlay)
        m_pOverlay->SetWindowPos(LowWordSigned(lParam), HighWordSigned(lParam), 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER);
      return result;
    }
    case WM_SIZE: {
      LRESULT result = CDialog::WindowProc(message, wParam, lParam);
      if (m_pOverlay)
        m_pOverlay->SetWindowPos(0, 0, LowWordSigned(lParam), HighWordSigned(lParam),
                                 SWP_NOMOVE | SWP_NOZORDER);
      return result;
    }
    case WM_ERASEBKGND:
      return TRUE;
    case WM_ACTIVATE:
      // The picture has nothing to type into: a click on it, or the taskbar, activating the
      // backdrop passes the keyboard on to the overlay. Posted, since the system is still
      // activating this window.
      if ((wParam & 0xFFFF) != WA_INACTIVE && m_pOverlay) PostMessage(kActivateOverlay);
      break;
    case kActivateOverlay:
      ActivateOverlay();
      return 0;
    case WM_TIMER:
      if (wParam != kActivateOverlay) break;
      KillTimer(kActivateOverlay);
      ActivateOverlay();
      return 0;
    case WM_LBUTTONDOWN:
      SendMessage(WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
      break;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// Not while the button that may be dragging the pair is down: some window managers (xfwm4)
// end a move when another window is activated.
void CTranslucentDialog::ActivateOverlay() {
  if (m_pOverlay == nullptr || !m_pOverlay->IsWindowVisible() || IsIconic()) return;
  if (framework::IsKeyDown(VK_LBUTTON))
    SetTimer(kActivateOverlay, 100);
  else
    m_pOverlay->SetActiveWindow();
}

CStandardDialog::CStandardDialog(int templateId, COLORREF colorKey, CTranslucentDialog* owner)
    : CDialog(templateId, owner), m_pTranslucent(owner), m_colorKey(colorKey) {}

bool CStandardDialog::CreateAndShow(const CRect& rect) {
  if (!Create(m_templateId, m_pParentWnd, &rect)) return false;
  ShowWindow(SW_SHOW);
  return true;
}

bool CStandardDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_keyBrush.color = m_colorKey;
  SetLayeredColorKey(m_colorKey);
  return true;
}

void CStandardDialog::OnOK() {
  if (GetParent()) GetParent()->SendMessage(WM_CLOSE);
  CDialog::OnOK();
}

void CStandardDialog::OnCancel() {
  if (GetParent()) GetParent()->SendMessage(WM_CLOSE);
  CDialog::OnCancel();
}

LRESULT CStandardDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORDLG && lParam == CTLCOLOR_DLG)
    return reinterpret_cast<LRESULT>(&m_keyBrush);
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace toolkit
