/*
 * Turns a button's style, state and settings into what is painted, keeping no state of its own.
 * ChooseFace picks the picture for an item state, DrawFace lays it into the button, and LabelRect
 * places the caption over it. The clamps and LinkFromText bring outside values into the form the
 * button stores.
 */
#include "toolkit/skin_button_rules.h"

#include <algorithm>

#include "base/text.h"

namespace toolkit {

using framework::Bitmap;
using framework::CRect;
using framework::PixelView;

ButtonKind ButtonKindFromStyle(UINT style) {
  style &= 0xFFFF;
  // The order decides: 0x0B holds the bits of both 3 and 9 and comes out as a check box.
  if ((style & 3) == 3) return kCheckBox;
  if ((style & 9) == 9) return kRadioButton;
  return kPushButton;
}

int16_t ClampDrawMode(int mode) {
  return static_cast<int16_t>(std::clamp(mode, 0, 2));
}

int16_t ClampFocusMargin(int margin) {
  // Limited before the cast: 40000 becomes 32767, where a bare cast to 16 bits would turn
  // negative.
  return static_cast<int16_t>(std::clamp(margin, 0, 0x7FFF));
}

std::u16string LinkFromText(const char* text) {
  std::u16string link = base::Utf8ToUtf16(text ? text : "");
  std::replace(link.begin(), link.end(), u';', u'&');
  return link;
}

Face ChooseFace(UINT itemState, bool checked, bool hovering, const FaceSet& faces) {
  if (itemState & ODS_DISABLED) return faces.disabled ? Face::kDisabled : Face::kNone;
  if ((itemState & ODS_SELECTED) || checked) return faces.down ? Face::kDown : Face::kNone;
  // Without a normal face the over and focus faces go unused too. Hovering is tested before focus,
  // so it wins when both apply.
  if (!faces.normal) return Face::kNone;
  if (hovering && faces.over) return Face::kOver;
  if ((itemState & ODS_FOCUS) && faces.focus) return Face::kFocus;
  return Face::kNormal;
}

CRect LabelRect(const CRect& item, int focusMargin, bool pressed) {
  CRect label = item;
  label.left += focusMargin + 2;
  label.right -= focusMargin + 2;
  if (pressed) label.OffsetRect(1, 1);
  return label;
}

namespace {

void Tile(const PixelView& target, const CRect& rect, const Bitmap& face) {
  // The face's size is the step, so it must not be zero. A face 30 wide in a width of 100 lands at
  // 0, 30, 60 and 90, the last cut to 10.
  for (int y = 0; y < rect.Height(); y += face.height())
    for (int x = 0; x < rect.Width(); x += face.width())
      framework::BitBlt(target, rect.left + x, rect.top + y,
                        std::min(face.width(), rect.Width() - x),
                        std::min(face.height(), rect.Height() - y), face, 0, 0, framework::SRCCOPY);
}

void Lay(const PixelView& target, const CRect& rect, const Bitmap& picture, int drawMode,
         framework::RasterOp op) {
  if (drawMode == kDrawStretched)
    framework::StretchBlt(target, rect.left, rect.top, rect.Width(), rect.Height(), picture, 0, 0,
                          picture.width(), picture.height(), op);
  else
    framework::BitBlt(target, rect.left, rect.top, rect.Width(), rect.Height(), picture, 0, 0, op);
}

}  // namespace

void DrawFace(const PixelView& target, const CRect& rect, const Bitmap& face, const Bitmap* mask,
              int drawMode) {
  if (!face.IsValid() || rect.IsRectEmpty()) return;
  // Tiling returns before the mask is looked at, so a tiled face covers the whole rectangle.
  if (drawMode == kDrawTiled) return Tile(target, rect, face);
  if (mask == nullptr || !mask->IsValid())
    return Lay(target, rect, face, drawMode, framework::SRCCOPY);
  // Off screen: background ^ face, & mask, ^ face leaves the face where the mask is black.
  Bitmap scratch(rect.Width(), rect.Height(), 32);
  for (int y = 0; y < rect.Height(); ++y)
    for (int x = 0; x < rect.Width(); ++x) {
      if (rect.left + x >= target.width || rect.top + y >= target.height) continue;
      std::copy_n(target.At(rect.left + x, rect.top + y), 3, scratch.Row(y) + x * 4);
    }
  PixelView view = PixelView::Of(scratch);
  const CRect local{0, 0, rect.Width(), rect.Height()};
  // With background 0xC and face 0xA the first pass gives 0x6. A black mask makes that 0, then
  // 0xA, the face; a white one keeps 0x6, which ends as 0xC, the background.
  Lay(view, local, face, drawMode, framework::SRCINVERT);
  Lay(view, local, *mask, drawMode, framework::SRCAND);
  Lay(view, local, face, drawMode, framework::SRCINVERT);
  framework::BitBlt(target, rect.left, rect.top, rect.Width(), rect.Height(), scratch, 0, 0,
                    framework::SRCCOPY);
}

}  // namespace toolkit
