// The owner-drawn picture button of both windows: faces from the skin, a caption over them,
// a tooltip, an optional link the shell opens on press, and check-box and radio kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/bitmap.h"
#include "framework/window.h"
#include "toolkit/skin_button_rules.h"

namespace toolkit {

// Posted to the other radio buttons of a group when one becomes checked.
constexpr UINT UM_UNCHECK = 0x0500;

using BitmapPtr = std::shared_ptr<framework::Bitmap>;

class CxSkinButton : public framework::CButton {
 public:
  CxSkinButton() = default;

  // The button owns the faces; a missing disabled face shares the normal one.
  void SetSkin(BitmapPtr normal, BitmapPtr down, BitmapPtr over, BitmapPtr disabled,
               BitmapPtr focus, BitmapPtr mask, int drawMode, int border, int focusMargin);
  void SetTipText(const std::u16string& text);
  COLORREF SetLabelColor(COLORREF color);
  void SetLink(const char* text);
  void SetTypeTag(uint8_t value) { m_typeTag = value; }
  unsigned GetTypeTag() const { return m_typeTag; }
  void SetIndex(int32_t value) { m_index = value; }
  int32_t GetIndex() const { return m_index; }

  const std::u16string& GetLink() const { return m_link; }
  int16_t GetDrawMode() const { return m_drawMode; }
  int16_t GetFocusMargin() const { return m_focusMargin; }
  ButtonKind GetKind() const { return m_kind; }

  void PreSubclassWindow() override;
  void DrawItem(framework::DRAWITEMSTRUCT* item) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  const framework::Bitmap* FaceBitmap(Face face) const;
  bool PointIsOverMe(LPARAM lParam) const;
  void SetCheck(bool checked);

  std::u16string m_link;
  bool m_checked = false;
  ButtonKind m_kind = kPushButton;
  bool m_hovering = false;
  bool m_pressing = false;
  framework::CToolTipCtrl m_tip;
  BitmapPtr m_normalImage, m_downImage, m_disabledImage, m_maskImage, m_overImage, m_focusImage;
  int16_t m_focusMargin = 0;
  COLORREF m_textColor = framework::GetSysColor(COLOR_BTNTEXT);
  framework::Region m_region;
  bool m_border = false;
  uint8_t m_typeTag = 0;
  int16_t m_drawMode = kDrawStretched;
  int32_t m_index = 0;
};

}  // namespace toolkit
