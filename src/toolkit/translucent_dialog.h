// A screen made of two top-level windows that move as one: the backdrop shows a picture with
// its per-pixel alpha as the window's whole look and shape, and the overlay above it shows
// only its controls, its colour-keyed background being invisible.
#pragma once

#include <memory>

#include "framework/bitmap.h"
#include "framework/window.h"

namespace toolkit {

class IRenderListener {
 public:
  virtual ~IRenderListener() = default;
  virtual void OnRenderRequest() = 0;
};

class CStandardDialog;

class CTranslucentDialog : public framework::CDialog, public IRenderListener {
 public:
  CTranslucentDialog(int templateId, std::unique_ptr<framework::Bitmap> image,
                     framework::CWnd* parent);
  ~CTranslucentDialog() override;

  // The overlay to create with the backdrop, or null for none.
  virtual CStandardDialog* CreateOverlayDialog() = 0;
  // Runs once in OnInitDialog, before the picture is first put on the screen.
  virtual void OnBeforeFirstRender() = 0;

  bool OnInitDialog() override;
  void OnRenderRequest() override { RenderLayered(); }
  void RenderLayered();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CStandardDialog* overlay() const { return m_pOverlay; }

 protected:
  std::unique_ptr<framework::Bitmap> m_image;
  CStandardDialog* m_pOverlay = nullptr;

 private:
  // Posted when the backdrop becomes active: the keyboard belongs to the overlay's page.
  static constexpr UINT kActivateOverlay = WM_USER + 0x300;
  LRESULT OnCreate();
  void ActivateOverlay();
};

// Where the backdrop goes: centred on the work area by its size with a frame added, as the
// window system would size a framed window; the window itself keeps the picture's size.
framework::CPoint CentredOrigin(const framework::CRect& workArea, framework::CSize framed);

class CStandardDialog : public framework::CDialog {
 public:
  // `owner` is the backdrop the dialog lies over, and its parent.
  CStandardDialog(int templateId, COLORREF colorKey, CTranslucentDialog* owner);

  // Creates the dialog modelessly at `rect` and shows it there.
  bool CreateAndShow(const framework::CRect& rect);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  CTranslucentDialog* const m_pTranslucent;
  COLORREF m_colorKey;
  framework::CBrush m_keyBrush;
};

}  // namespace toolkit
