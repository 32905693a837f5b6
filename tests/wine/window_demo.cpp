// Shows a layered window and a colour-keyed dialog with a skin button at fixed places over a
// grey backdrop window, for a screenshot; prints "ready" once they are painted and runs until
// closed or killed.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "framework/window.h"
#include "toolkit/skin_button.h"
#include "toolkit/skin_button_rules.h"

namespace {

using framework::Bitmap;

// The same colour has to be both the background brush of KeyedDialog and its layered colour key;
// if the two differed, the background would stay visible.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Left half opaque green, right half fully transparent.
Bitmap HalfGreen() {
  Bitmap picture(120, 80, 32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width() / 2; ++x) {
      // Four bytes a pixel in the order blue, green, red, alpha; only columns 0 to 59 are written.
      uint8_t* p = picture.Row(y) + x * 4;
      p[1] = 200;
      p[3] = 255;
    }
  return picture;
}

std::shared_ptr<Bitmap> Face(COLORREF color) {
  auto face = std::make_shared<Bitmap>(100, 40, 24);
  for (int y = 0; y < face->height(); ++y)
    for (int x = 0; x < face->width(); ++x) {
      // A 24-bit row stores blue first, while a COLORREF holds red in its lowest byte, so the
      // channels are picked out one by one.
      uint8_t* p = face->Row(y) + x * 3;
      p[0] = GetBValue(color), p[1] = GetGValue(color), p[2] = GetRValue(color);
    }
  return face;
}

// A plain dialog painted in one colour.
class ColourDialog : public framework::CDialog {
 public:
  explicit ColourDialog(COLORREF colour) : CDialog(107, nullptr) { m_brush.color = colour; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The answer is the address of a framework brush, not an HBRUSH, so the brush is a member that
    // lives as long as the dialog.
    if (message == WM_CTLCOLORDLG) return reinterpret_cast<LRESULT>(&m_brush);
    return CDialog::WindowProc(message, wParam, lParam);
  }

 private:
  framework::CBrush m_brush;
};

class KeyedDialog : public framework::CDialog {
 public:
  KeyedDialog() : CDialog(107, nullptr) {}
  bool OnInitDialog() override {
    m_brush.color = kKey;
    SetLayeredColorKey(kKey);
    m_button.SetSkin(Face(RGB(0, 0, 255)), Face(RGB(0, 0, 128)), Face(RGB(0, 0, 255)), nullptr,
                     nullptr, nullptr, toolkit::kDrawStretched, 0, 0);
    m_button.Create(u"Play", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, {20, 20, 120, 60}, this, 1000);
    return true;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CTLCOLORDLG) return reinterpret_cast<LRESULT>(&m_brush);
    // Ends the loop in main, so closing this dialog ends the program.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return CDialog::WindowProc(message, wParam, lParam);
  }

 private:
  framework::CBrush m_brush;
  toolkit::CxSkinButton m_button;
};

}  // namespace

int main() {
  ColourDialog backdrop(RGB(128, 128, 128));
  framework::CDialog layered(102, nullptr);
  KeyedDialog keyed;
  if (!backdrop.Create(107, nullptr) || !layered.Create(102, nullptr) ||
      !keyed.Create(107, nullptr))
    return 1;
  backdrop.SetWindowPos(0, 0, 800, 400, 0);
  backdrop.ShowWindow(SW_SHOW);
  UpdateWindow(backdrop.GetSafeHwnd());
  // With SWP_NOSIZE the two zeros are ignored; the size comes from the 120 by 80 picture.
  layered.SetWindowPos(100, 100, 0, 0, SWP_NOSIZE);
  layered.UpdateLayered(HalfGreen());
  layered.ShowWindow(SW_SHOW);
  keyed.SetWindowPos(400, 100, 200, 100, 0);
  keyed.ShowWindow(SW_SHOW);
  UpdateWindow(keyed.GetSafeHwnd());
  std::printf("ready\n");
  // Output to a pipe is held back in a buffer, and the loop below keeps the process running, so
  // without the flush a waiting script would not see the line.
  std::fflush(stdout);
  ::MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
