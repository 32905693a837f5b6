// Reads a client packed by launcher-pack, on Windows, through the client's own code.
#include <gtest/gtest.h>

#include <cstdlib>

#include "config/config_package.h"

namespace {

TEST(PackedClient, DemoBrandIsFoundAndParsed) {
  const char* path = std::getenv("PACKED_CLIENT");
  ASSERT_NE(path, nullptr) << "PACKED_CLIENT names the packed launcher.exe";
  config::ConfigPackage package;
  std::string failure;
  package.SetFailureReporter([&](const std::string& text) { failure = text; });
  ASSERT_TRUE(package.OpenArchiveFile(path)) << failure;
  ASSERT_TRUE(package.LoadConfigText());
  ASSERT_TRUE(package.ParseSettings());
  EXPECT_STREQ(package.gameHeader, "client://loadgame|");
  EXPECT_STREQ(package.settings.title, "演示游戏");
  EXPECT_EQ(package.links.size(), 4u);
  std::vector<uint8_t> png;
  ASSERT_TRUE(package.ReadPictureMember(config::kLauncherImage, &png));
  const std::unique_ptr<framework::Bitmap> launcherImage = config::DecodePicture(png);
  EXPECT_TRUE(launcherImage->IsValid());
  EXPECT_EQ(launcherImage->bitsPerPixel(), 32);
}

}  // namespace
