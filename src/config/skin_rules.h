// How the skin sheet is cut into the game window's frame pieces and button frames.
#pragma once

#include <cstddef>
#include <vector>

#include "config/settings.h"

namespace config {

struct PieceRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PieceRect& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
};

// Every game window button has these three frames, whatever the picture's count says.
constexpr int kButtonFrameCount = 3;
enum ButtonFrame { kFrameNormal = 0, kFramePressed = 1, kFrameHover = 2 };

// The picture with 1-based `number`, or nullptr when no "gamePic" section has it.
const PictureEntry* FindPicture(const std::vector<PictureEntry>& pictures, int number);

// Frame piece i (1..8) is picture edgeImages[i-1] whole; an empty rectangle when that
// number names no picture.
PieceRect FramePieceRect(const std::vector<PictureEntry>& pictures,
                         const std::vector<int>& edgeImages, int piece);

// Frame k of a button stands k * (height + interval) below the first.
PieceRect ButtonFrameRect(const PictureEntry& picture, int frame);

}  // namespace config
