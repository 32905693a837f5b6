/*
 * Enforces the size limits on pictures and copies rectangles out of them. PngWithinLimits judges a
 * PNG by its length and header alone, so oversized data can be refused before decoding, and the
 * Bitmap constructor puts its size through the same UsableSize test. A refused size gives a 0 by 0
 * bitmap without pixels, which IsValid reports as false.
 */
#include "framework/bitmap.h"

#include <algorithm>
#include <cstring>

namespace framework {
namespace {

// Both sides are tested before the product, which therefore can't overflow. 8192 by 2048 is
// exactly the pixel limit and passes; 8192 by 2049 fails.
bool UsableSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace

bool PngHeaderSize(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
  // The signature, then the IHDR chunk: length, type, width and height, big-endian.
  static const uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (size < kPngHeaderBytes || std::memcmp(data, kStart, sizeof kStart) != 0) return false;
  auto word = [data](size_t at) {
    return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
           static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
  };
  *width = word(16);
  *height = word(20);
  return true;
}

bool PngWithinLimits(const uint8_t* data, size_t size) {
  uint32_t width = 0, height = 0;
  return size <= kMaxPictureBytes && PngHeaderSize(data, size, &width, &height) &&
         UsableSize(width, height);
}

// The pixels must be initialised last, because stride() reads m_width and m_bitsPerPixel; the
// members' declaration order ensures that.
Bitmap::Bitmap(int width, int height, int bitsPerPixel)
    : m_width(UsableSize(width, height) ? width : 0),
      m_height(UsableSize(width, height) ? height : 0),
      m_bitsPerPixel(bitsPerPixel),
      m_pixels(static_cast<size_t>(stride()) * m_height, 0) {}

Bitmap CutPiece(const Bitmap& sheet, int x, int y, int width, int height) {
  Bitmap piece(width, height, sheet.bitsPerPixel());
  if (!piece.IsValid() || !sheet.IsValid()) return piece;
  // The part of the requested rectangle that lies on the sheet.
  const long long left = std::max<long long>(x, 0);
  // Widened before adding, so x + width can't overflow. For x = -2, width 5 and a sheet 10 wide,
  // left is 0 and right 3: three pixels land in columns 2 to 4 of the piece.
  const long long right = std::min<long long>(static_cast<long long>(x) + width, sheet.width());
  const long long top = std::max<long long>(y, 0);
  const long long bottom = std::min<long long>(static_cast<long long>(y) + height, sheet.height());
  if (left >= right || top >= bottom) return piece;
  const int bpp = sheet.bytesPerPixel();
  for (long long row = top; row < bottom; ++row) {
    std::memcpy(piece.Row(static_cast<int>(row - y)) + (left - x) * bpp,
                sheet.Row(static_cast<int>(row)) + left * bpp, (right - left) * bpp);
  }
  return piece;
}

}  // namespace framework
