// Decoding skin pictures and cutting pieces out of the skin sheet.
#include <gtest/gtest.h>

#include <cstring>

#include "config/config_package.h"
#include "config/skin_rules.h"
#include "framework/bitmap.h"
#include "test_support.h"

namespace {

using namespace testing_support;
using framework::Bitmap;

// A 4 x 3 RGBA sheet whose pixel (x, y) is (x, y, 100, alpha = 40 * x + y).
Bytes SheetPixels() {
  // Alpha differs from pixel to pixel and reaches 40 * 3 + 2 = 122 at most. No pixel is opaque, so
  // a decoder that multiplies the colours by alpha would give itself away.
  Bytes pixels;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      pixels.insert(pixels.end(), {uint8_t(x), uint8_t(y), 100, uint8_t(40 * x + y)});
  return pixels;
}

TEST(DecodePng, AlphaPicturesBecome32BitUnpremultiplied) {
  Bytes png = MakePng(4, 3, 4, SheetPixels());
  Bitmap sheet;
  ASSERT_TRUE(framework::DecodePng(png.data(), png.size(), &sheet));
  EXPECT_EQ(sheet.bitsPerPixel(), 32);
  EXPECT_EQ(sheet.width(), 4);
  EXPECT_EQ(sheet.height(), 3);
  // The sheet's pixel (2, 1) is red 2, green 1, blue 100, alpha 40 * 2 + 1 = 81, and comes back
  // with blue first. Premultiplied, the blue would be about 32 instead of 100.
  const uint8_t* p = sheet.Pixel(2, 1);  // BGRA
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{100, 1, 2, 81}));
}

TEST(DecodePng, TrueColourWithoutAlphaBecomes24Bit) {
  // The third argument is the number of bytes per pixel, 3 for colour without alpha, so the second
  // pixel is 40, 50, 60 and reads backwards below.
  Bytes png = MakePng(2, 1, 3, {10, 20, 30, 40, 50, 60});
  Bitmap image;
  ASSERT_TRUE(framework::DecodePng(png.data(), png.size(), &image));
  EXPECT_EQ(image.bitsPerPixel(), 24);
  const uint8_t* p = image.Pixel(1, 0);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{60, 50, 40}));
}

TEST(DecodePng, RejectsDataThatIsNoPicture) {
  Bytes png = MakePng(2, 2, 4, Bytes(16, 7));
  // Thirty bytes hold the PNG signature and nearly all of the header chunk but no picture data, so
  // the start looks right and decoding must still fail.
  Bytes cut(png.begin(), png.begin() + 30);
  Bitmap image;
  EXPECT_FALSE(framework::DecodePng(cut.data(), cut.size(), &image));
  const Bytes text = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
  EXPECT_FALSE(framework::DecodePng(text.data(), text.size(), &image));
}

// A small PNG whose header claims another size.
Bytes Claiming(uint32_t width, uint32_t height) {
  Bytes png = MakePng(1, 1, 3, {1, 2, 3});
  // The header holds the width at byte 16 and the height at byte 20, highest byte first; 300 is
  // stored as 0, 0, 1, 44. The chunk's checksum isn't renewed, so the size checks have to work
  // without it.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  return png;
}

TEST(DecodePng, PicturesOverTheLimitsAreNoPictures) {
  // The table tries the side limit and the area limit separately: 8193 is one too many for a side,
  // while 8192 x 4096 has twice the pixels of 4096 x 4096, which is still accepted. The value
  // 0x80000000 would turn negative in a signed 32-bit number and slip below a limit.
  struct Case {
    uint32_t width, height;
    bool within;
  } cases[] = {
      {20000, 20000, false},  // a 1.5 MB file that decodes to 1.6 GB
      {8193, 1, false},
      {1, 8193, false},
      {8192, 4096, false},  // each side fits, the area doesn't
      {0x80000000u, 2, false},
      {4096, 4096, true},
      {1, 1, true},
  };
  for (const Case& c : cases) {
    const Bytes png = Claiming(c.width, c.height);
    EXPECT_EQ(framework::PngWithinLimits(png.data(), png.size()), c.within)
        << c.width << " x " << c.height;
    uint32_t width = 0, height = 0;
    // Reading the size works for refused pictures too; the limits are a separate question.
    ASSERT_TRUE(framework::PngHeaderSize(png.data(), png.size(), &width, &height));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  const Bytes huge = Claiming(20000, 20000);
  Bitmap image;
  EXPECT_FALSE(framework::DecodePng(huge.data(), huge.size(), &image));
  Bytes bloated = MakePng(1, 1, 3, {1, 2, 3});
  // The picture itself is still 1 x 1, so the refusal comes from the byte count alone.
  bloated.resize(framework::kMaxPictureBytes + 1);  // trailing bytes past the limit
  EXPECT_FALSE(framework::PngWithinLimits(bloated.data(), bloated.size()));
}

TEST(PngHeaderSize, OnlyTheStartOfPngDataHasOne) {
  const Bytes png = Claiming(300, 200);
  // The same length as the PNG, so it is the signature that gives it away and not a lack of bytes.
  Bytes gif(png.size(), 0);
  std::memcpy(gif.data(), "GIF89a", 6);
  const Bytes cases[] = {
      Bytes(png.begin(), png.begin() + framework::kPngHeaderBytes - 1),  // cut in the header
      gif,
      Bytes(),
  };
  for (const Bytes& data : cases) {
    // Values that no case contains, to show that a failed call leaves its outputs alone.
    uint32_t width = 7, height = 7;
    EXPECT_FALSE(framework::PngHeaderSize(data.data(), data.size(), &width, &height));
    EXPECT_EQ(width, 7u);  // untouched
    EXPECT_EQ(height, 7u);
  }
  uint32_t width = 0, height = 0;
  // Exactly kPngHeaderBytes are enough, one fewer is not, so a size can be known before the rest
  // of the data is read.
  EXPECT_TRUE(framework::PngHeaderSize(png.data(), framework::kPngHeaderBytes, &width, &height));
  EXPECT_EQ(width, 300u);
  EXPECT_EQ(height, 200u);
}

TEST(CutPiece, CopiesTheRectangleWithAlphaUnchanged) {
  Bytes png = MakePng(4, 3, 4, SheetPixels());
  Bitmap sheet;
  ASSERT_TRUE(framework::DecodePng(png.data(), png.size(), &sheet));
  // The arguments are left, top, width and height.
  Bitmap piece = framework::CutPiece(sheet, 1, 1, 2, 2);
  ASSERT_EQ(piece.bitsPerPixel(), 32);
  ASSERT_EQ(piece.width(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      const uint8_t* p = piece.Pixel(x, y);
      // The piece starts at (1, 1), so its pixel (x, y) is the sheet's (x + 1, y + 1). Piece pixel
      // (1, 0), for example, is sheet pixel (2, 1) with alpha 81.
      EXPECT_EQ(p[2], x + 1);
      EXPECT_EQ(p[1], y + 1);
      EXPECT_EQ(p[3], 40 * (x + 1) + (y + 1));
    }
}

TEST(CutPiece, OutsideTheSheetComesOutEmpty) {
  Bitmap sheet(2, 2, 24);
  // Six bytes are the two 3-byte pixels of a row.
  for (int y = 0; y < 2; ++y) std::fill(sheet.Row(y), sheet.Row(y) + 6, 0xFF);
  // Of this 3 x 2 piece just the left top pixel lies on the sheet. It is copied, the others stay
  // 0, and the piece keeps the size asked for.
  Bitmap piece = framework::CutPiece(sheet, 1, 1, 3, 2);
  EXPECT_EQ(piece.bitsPerPixel(), 24);
  EXPECT_EQ(piece.Pixel(0, 0)[0], 0xFF);
  EXPECT_EQ(piece.Pixel(1, 0)[0], 0);
  EXPECT_EQ(piece.Pixel(0, 1)[0], 0);
  // Validity hangs on the size, not on the position: a width of 0 or less gives no bitmap, while a
  // rectangle wholly beside the sheet gives an empty one that is valid.
  EXPECT_FALSE(framework::CutPiece(sheet, 0, 0, 0, 5).IsValid());
  EXPECT_FALSE(framework::CutPiece(sheet, 0, 0, -1, 5).IsValid());
  EXPECT_TRUE(framework::CutPiece(sheet, -50, 900, 4, 4).IsValid());
  // A piece rectangle over the limits is no piece, not gigabytes of empty pixels.
  EXPECT_FALSE(framework::CutPiece(sheet, 0, 0, 32767, 32767).IsValid());
}

TEST(SkinRules, ButtonFramesStackDownwardsWithTheInterval) {
  // The fifth number is the gap between frames. Each frame starts its height plus the gap below
  // the last: 20, then 20 + 25 + 5 = 50, then 80.
  config::PictureEntry picture{10, 20, 30, 25, 5, 1};
  const config::PieceRect expected[] = {{10, 20, 30, 25}, {10, 50, 30, 25}, {10, 80, 30, 25}};
  for (int k = 0; k < config::kButtonFrameCount; ++k)
    EXPECT_EQ(config::ButtonFrameRect(picture, k), expected[k]) << "frame " << k;
}

TEST(SkinRules, FramePiecesComeFromTheirEdgeImage) {
  std::vector<config::PictureEntry> pictures = {{0, 0, 8, 32, 0, 1}, {8, 0, 64, 32, 0, 1}};
  // Pieces and pictures both count from 1: piece n looks up edges[n - 1], and the number there
  // names a picture. With two pictures, the entries 0, -4, 3 and 9 for pieces 4 to 7 name none and
  // must give an empty rectangle instead of a read outside the list.
  std::vector<int> edges = {1, 2, 1, 0, -4, 3, 9, 2};
  EXPECT_EQ(config::FramePieceRect(pictures, edges, 1), (config::PieceRect{0, 0, 8, 32}));
  EXPECT_EQ(config::FramePieceRect(pictures, edges, 2), (config::PieceRect{8, 0, 64, 32}));
  for (int piece : {4, 5, 6, 7})  // numbers that name no picture
    EXPECT_EQ(config::FramePieceRect(pictures, edges, piece), config::PieceRect{}) << piece;
  // The result points into the caller's vector, so it lasts only as long as the vector isn't
  // changed.
  EXPECT_EQ(config::FindPicture(pictures, 2), &pictures[1]);
  EXPECT_EQ(config::FindPicture(pictures, 3), nullptr);
}

// Opens a package with one good picture and one that can't be decoded, and collects the failure
// messages, so that the tests can tell a reported failure from a silent one.
class ImageMemberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bytes archive = MakeArchive(
        {{"config/good.png", MakePng(2, 2, 4, Bytes(16, 9))}, {"config/bad.png", {'x', 'y'}}});
    // The archive stands behind a program image in the same file, so the package has to find it
    // there and not at the start.
    m_file.reset(new TempFile("images.exe", Concat(MakePe(224, {{0x200, 0x200}}, 0x400), archive)));
    // Set before the archive is opened, so that a message from opening would be collected as well
    // and upset the exact comparisons below.
    m_package.SetFailureReporter([&](const std::string& text) { m_messages.push_back(text); });
    ASSERT_TRUE(m_package.OpenArchiveFile(m_file->path()));
  }
  config::ConfigPackage m_package;
  std::unique_ptr<TempFile> m_file;
  std::vector<std::string> m_messages;
};

TEST_F(ImageMemberTest, MissingMemberIsReported) {
  Bitmap image;
  std::vector<uint8_t> png;
  EXPECT_FALSE(m_package.LoadImageMember("config/logo.png", &image));
  EXPECT_FALSE(m_package.ReadPictureMember("config/main1.png", &png));
  EXPECT_EQ(m_messages, (std::vector<std::string>{"读取图片失败", "读取图片失败"}));
}

TEST_F(ImageMemberTest, UndecodablePictureIsNotReported) {
  Bitmap image;
  EXPECT_FALSE(m_package.LoadImageMember("config/bad.png", &image));
  std::vector<uint8_t> png;
  EXPECT_TRUE(m_package.ReadPictureMember("config/bad.png", &png));
  const std::unique_ptr<Bitmap> bitmap = config::DecodePicture(png);
  ASSERT_TRUE(bitmap);
  EXPECT_FALSE(bitmap->IsValid());
  EXPECT_TRUE(m_messages.empty());
  EXPECT_TRUE(m_package.LoadImageMember("config/good.png", &image));
  EXPECT_EQ(image.width(), 2);
}

}  // namespace
