// A decoded picture in memory: top-down rows of BGR (24-bit) or BGRA (32-bit, alpha not
// premultiplied) pixels, the layout of a Windows DIB section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace framework {

// Limits on pictures from outside: a larger one, decoded or cut, is no picture at all, so
// that a small file can't claim gigabytes.
constexpr int kMaxPictureSide = 8192;
constexpr long long kMaxPicturePixels = 16ll * 1024 * 1024;  // 64 MiB as 32-bit pixels
constexpr size_t kMaxPictureBytes = 16 * 1024 * 1024;        // of the PNG file

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, int bitsPerPixel);

  bool IsValid() const { return m_width > 0 && m_height > 0; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  int bitsPerPixel() const { return m_bitsPerPixel; }
  int bytesPerPixel() const { return m_bitsPerPixel / 8; }
  // Rows are padded to whole 32-bit words, as in a DIB section.
  int stride() const { return (m_width * bytesPerPixel() + 3) & ~3; }

  uint8_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * stride(); }
  const uint8_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * stride(); }
  const uint8_t* Pixel(int x, int y) const { return Row(y) + x * bytesPerPixel(); }

 private:
  int m_width = 0;
  int m_height = 0;
  int m_bitsPerPixel = 32;
  std::vector<uint8_t> m_pixels;
};

// The width and height a PNG's header states, read from its first kPngHeaderBytes bytes
// without decoding anything; false when they aren't the start of PNG data. Either may be
// anything up to 2^32 - 1: nothing is checked.
constexpr size_t kPngHeaderBytes = 24;
bool PngHeaderSize(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height);

// Whether PNG data is within the limits above, by its file size and the dimensions its header
// states; false too when it isn't PNG data at all.
bool PngWithinLimits(const uint8_t* data, size_t size);

// Copies the rectangle of `sheet` whose top-left corner is (x, y) into a new bitmap of the
// sheet's pixel format; pixels outside the sheet come out zero, as a blit from outside a
// memory bitmap does. An empty rectangle, or one over the limits, gives an invalid bitmap.
Bitmap CutPiece(const Bitmap& sheet, int x, int y, int width, int height);

// Decodes a PNG: 32-bit when it has an alpha channel, 24-bit otherwise. False when the data
// isn't a picture the platform decoder can read.
bool DecodePng(const uint8_t* data, size_t size, Bitmap* out);

}  // namespace framework
