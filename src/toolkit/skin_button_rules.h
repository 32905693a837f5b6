// The skin button's decisions that need no window: which face to draw, where the caption
// goes, how faces are laid into the button and how its settings are limited.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bitmap.h"
#include "framework/raster.h"
#include "framework/types.h"

namespace toolkit {

enum ButtonKind { kPushButton = 0, kCheckBox = 2, kRadioButton = 4 };
enum DrawMode { kDrawAtSize = 0, kDrawStretched = 1, kDrawTiled = 2 };
enum class Face { kNone, kNormal, kDown, kOver, kFocus, kDisabled };

// The key colour of masks: its pixels are outside the button.
constexpr COLORREF kMaskKey = 0x00FF00FF;  // RGB(255, 0, 255)

ButtonKind ButtonKindFromStyle(UINT style);
int16_t ClampDrawMode(int mode);
int16_t ClampFocusMargin(int margin);

// A link as stored: the text read in the ANSI code page, every ";" made "&".
std::u16string LinkFromText(const char* text);

struct FaceSet {
  bool normal = false, down = false, over = false, focus = false, disabled = false;
};

// The face for an item state (ODS_*); kNone means the button face colour is filled.
Face ChooseFace(UINT itemState, bool checked, bool hovering, const FaceSet& faces);

// The caption's rectangle: the item with its sides moved in by margin + 2, one pixel right
// and down while pressed.
framework::CRect LabelRect(const framework::CRect& item, int focusMargin, bool pressed);

// Lays `face` into `rect` of the target: at its own size, stretched or tiled. With a mask,
// the face shows where the mask is black and the background stays where it is white.
void DrawFace(const framework::PixelView& target, const framework::CRect& rect,
              const framework::Bitmap& face, const framework::Bitmap* mask, int drawMode);

}  // namespace toolkit
