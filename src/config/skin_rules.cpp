/*
 * Turns picture numbers from the settings into rectangles on the skin sheet; a number without a
 * picture yields null or an empty rectangle.
 */
#include "config/skin_rules.h"

namespace config {

const PictureEntry* FindPicture(const std::vector<PictureEntry>& pictures, int number) {
  if (number < 1 || static_cast<size_t>(number) > pictures.size()) return nullptr;
  return &pictures[number - 1];
}

PieceRect FramePieceRect(const std::vector<PictureEntry>& pictures,
                         const std::vector<int>& edgeImages, int piece) {
  if (piece < 1 || static_cast<size_t>(piece) > edgeImages.size()) return {};
  const PictureEntry* picture = FindPicture(pictures, edgeImages[piece - 1]);
  if (picture == nullptr) return {};
  return {picture->x, picture->y, picture->width, picture->height};
}

PieceRect ButtonFrameRect(const PictureEntry& picture, int frame) {
  // With y 10, height 30 and interval 2, frame 2 starts at 10 + 2 * 32 = 74. Working in 64 bits
  // keeps large settings from overflowing int along the way.
  const long long top = picture.y + static_cast<long long>(frame) *
                                        (static_cast<long long>(picture.height) + picture.interval);
  return {picture.x, static_cast<int>(top), picture.width, picture.height};
}

}  // namespace config
