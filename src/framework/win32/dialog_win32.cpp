// Top-level windows and dialogs on Win32: dialogs come from the executable's dialog resources
// and are subclassed onto RoutedWindowProc, as MFC does; the layered look of the translucent
// windows is the system's own.
#include <windows.h>

#include <cstring>
#include <vector>

#include "framework/win32/native_win32.h"
#include "framework/window.h"

namespace framework {
namespace {

// The dialog manager's procedure: it hands the new window to its CDialog and runs the
// dialog's creation messages there.
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<CDialog*>(lParam);
  if (dialog == nullptr || dialog->native() == nullptr) return FALSE;
  auto system = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  NativeWindow::Attach(dialog, hwnd, system);
  if (dialog->WindowProc(WM_CREATE, 0, 0) == static_cast<LRESULT>(-1)) {
    dialog->DestroyWindow();
    return FALSE;
  }
  return dialog->WindowProc(WM_INITDIALOG, 0, 0);
}

// The template's bytes and where its style lies, so that a copy can be made hidden.
bool LoadDialogResource(int id, std::vector<BYTE>* bytes, size_t* styleOffset) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  const DWORD size = found ? SizeofResource(module, found) : 0;
  if (data == nullptr || size < sizeof(DLGTEMPLATE)) return false;
  bytes->assign(data, data + size);
  // DLGTEMPLATEEX starts with version 1 and the signature 0xFFFF, then help id and ex-style.
  const bool extended =
      size >= 16 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
  *styleOffset = extended ? 12 : 0;
  return true;
}

void ClearVisibleStyle(std::vector<BYTE>* bytes, size_t offset) {
  DWORD style = 0;
  std::memcpy(&style, bytes->data() + offset, sizeof(style));
  style &= ~static_cast<DWORD>(WS_VISIBLE);
  std::memcpy(bytes->data() + offset, &style, sizeof(style));
}

INT_PTR CALLBACK MeasuringProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

// Premultiplied, as UpdateLayeredWindow wants it; the bitmap keeps straight alpha.
void CopyPremultiplied(const Bitmap& image, uint8_t* target) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const uint8_t* p = image.Pixel(x, y);
      const int alpha = image.bitsPerPixel() == 32 ? p[3] : 255;
      uint8_t* q = target + (static_cast<size_t>(y) * image.width() + x) * 4;
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(p[c] * alpha / 255);
      q[3] = static_cast<uint8_t>(alpha);
    }
  }
}

void AddLayeredStyle(HWND hwnd) {
  const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  if (!(exStyle & WS_EX_LAYERED)) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
}

// Owned windows stay above their owner. Wine makes a window's X window anew for its first
// per-pixel-alpha update, on top of the windows it owns (the launcher's page), and without a
// window manager nothing puts them back; Windows keeps them above anyway. Showing them again
// stacks them on top, without taking the activation.
BOOL CALLBACK ShowAgainIfOwned(HWND window, LPARAM owner) {
  if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsWindowVisible(window)) {
    ::ShowWindow(window, SW_HIDE);
    ::ShowWindow(window, SW_SHOWNA);
  }
  return TRUE;
}

void RestackOwnedWindows(HWND owner) {
  EnumWindows(ShowAgainIfOwned, reinterpret_cast<LPARAM>(owner));
}

}  // namespace

void CWnd::UpdateLayered(const Bitmap& image) {
  if (!m_native || !m_native->topLevel || !image.IsValid()) return;
  ModifyStyleEx(0, WS_EX_LAYERED);
  AddLayeredStyle(m_native->hwnd);
  CDC::Surface surface(image.width(), image.height());
  if (surface.bits == nullptr) return;
  CopyPremultiplied(image, static_cast<uint8_t*>(surface.bits));
  GdiFlush();
  const CRect at = GetWindowRect();
  POINT position{at.left, at.top}, origin{0, 0};
  SIZE size{image.width(), image.height()};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  HDC screen = GetDC(nullptr);
  UpdateLayeredWindow(m_native->hwnd, screen, &position, &size, surface.dc, &origin, 0, &blend,
                      ULW_ALPHA);
  ReleaseDC(nullptr, screen);
  RestackOwnedWindows(m_native->hwnd);
}

void CWnd::SetLayeredColorKey(COLORREF key) {
  if (!m_native || !m_native->topLevel) return;
  ModifyStyleEx(0, WS_EX_LAYERED);
  AddLayeredStyle(m_native->hwnd);
  SetLayeredWindowAttributes(m_native->hwnd, key, 0, LWA_COLORKEY);
  Invalidate();
}

// ---- CDialog ---------------------------------------------------------------------------

struct CDialog::ModalLoop {
  bool running = true;
  intptr_t result = IDCANCEL;
};

CDialog::CDialog(int templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  DestroyWindow();
}

// What the dialog manager makes of the template, measured on a hidden copy of it.
CSize CDialog::TemplateSize() const {
  std::vector<BYTE> bytes;
  size_t styleOffset = 0;
  if (!LoadDialogResource(m_templateId, &bytes, &styleOffset)) return {};
  ClearVisibleStyle(&bytes, styleOffset);
  HWND probe = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                          reinterpret_cast<DLGTEMPLATE*>(bytes.data()), nullptr,
                                          MeasuringProc, 0);
  if (probe == nullptr) return {};
  RECT client{};
  ::GetClientRect(probe, &client);
  ::DestroyWindow(probe);
  return {client.right, client.bottom};
}

bool CDialog::CreateFromTemplate() {
  if (m_native) return false;
  std::vector<BYTE> bytes;
  size_t styleOffset = 0;
  if (!LoadDialogResource(m_templateId, &bytes, &styleOffset)) return false;
  DWORD style = 0, exStyle = 0;
  std::memcpy(&style, bytes.data() + styleOffset, sizeof(style));
  if (styleOffset) std::memcpy(&exStyle, bytes.data() + 8, sizeof(exStyle));
  NativeWindow::Adopt(this, m_pParentWnd, style, exStyle, true);
  HWND hwnd =
      CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_templateId),
                         WindowHandle(m_pParentWnd), DialogProc, reinterpret_cast<LPARAM>(this));
  if (hwnd == nullptr || m_native == nullptr || m_native->hwnd != hwnd) {
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    DestroyWindow();
    return false;
  }
  SetAppIcon();  // every window of the client is a dialog: each gets the executable's icon
  // The dialog manager gives its first control the focus after WM_INITDIALOG, and a dialog
  // shown by its template is active by then: the default control gets it back.
  FocusDefaultControl();
  return true;
}

intptr_t CDialog::DoModal() {
  if (!CreateFromTemplate()) return -1;
  ModalLoop modal;
  m_modal = &modal;
  HWND owner = WindowHandle(m_pParentWnd);
  const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  ShowWindow(SW_SHOW);
  ::MSG message;
  while (modal.running && m_native) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
      break;
    }
    if (PreTranslateInput(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  m_modal = nullptr;
  // The owner comes back before the dialog goes, so that it gets the activation.
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  DestroyWindow();
  return modal.result;
}

void CDialog::EndDialog(intptr_t result) {
  if (m_modal) {
    m_modal->result = result;
    m_modal->running = false;
    if (HWND hwnd = WindowHandle(this)) ::PostMessageW(hwnd, WM_NULL, 0, 0);  // wakes the loop
  } else {
    ShowWindow(SW_HIDE);
  }
}

}  // namespace framework
