// Locating the appended archive, opening it and reading members.
#include <gtest/gtest.h>

#include <random>

#include "config/archive_locator.h"
#include "config/config_package.h"
#include "framework/file_system.h"
#include "test_support.h"

namespace {

using namespace testing_support;
using config::ConfigPackage;

// Optional header sizes in bytes. The PE section table follows that header, so with 240 instead of
// 224 it starts 16 bytes later.
constexpr uint16_t kPe32 = 224;
constexpr uint16_t kPe32Plus = 240;

// Each pair is a section's raw offset and raw size. The last one ends at 0x400 + 0x100 = 0x500,
// also the file length, so whatever a test appends starts exactly where FindArchiveStart points.
Bytes SmallPe() {
  return MakePe(kPe32, {{0x200, 0x200}, {0x400, 0x100}}, 0x500);
}

Bytes ConfigArchive() {
  return MakeArchive({Member("config/cg.txt", "[global]\nlinkCount=1\n"),
                      Member("config/other.txt", std::string(5000, 'x'))});
}

// Offset of the archive start, or -1 when the headers can't be read.
long long StartOffset(const Bytes& image) {
  const uint8_t* start = config::FindArchiveStart(image.data(), image.size());
  return start ? start - image.data() : -1;
}

// The start is raw offset plus raw size of the last table entry, even when an earlier section
// reaches further: with 0x200 + 0x800 = 0xA00 first and 0x400 + 0x100 = 0x500 last, it is 0x500. A
// sum past the file, such as 0x200 + 0x9000, is clamped to the file length. An empty last entry
// gives 0, which is a valid offset and not the failure value.
TEST(FindArchiveStart, ReadsTheLastSectionTableEntry) {
  struct Case {
    const char* what;
    Bytes image;
    long long expected;
  } cases[] = {
      {"one section", MakePe(kPe32, {{0x200, 0x300}}, 0x500), 0x500},
      {"last entry ends last", SmallPe(), 0x500},
      {"last entry is not the one ending last",
       MakePe(kPe32, {{0x200, 0x800}, {0x400, 0x100}}, 0xA00), 0x500},
      {"PE32+ section table sits after the larger optional header",
       MakePe(kPe32Plus, {{0x200, 0x200}, {0x400, 0x180}}, 0x600), 0x580},
      {"image claims to end past the file", MakePe(kPe32, {{0x200, 0x9000}}, 0x400), 0x400},
      {"no sections", MakePe(kPe32, {}, 0x400), -1},
      {"last section without raw data: the whole file",
       MakePe(kPe32, {{0x200, 0x200}, {0, 0}}, 0x500), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StartOffset(c.image), c.expected) << c.what;
}

TEST(FindArchiveStart, RejectsHeadersOutsideTheFile) {
  Bytes farAway = SmallPe();
  // The NT header offset is stored little-endian at 0x3C, so these two bytes make its low half
  // 0xFFF0, while the image has only 0x500 bytes.
  farAway[0x3C] = 0xF0;  // NT headers far past the end
  farAway[0x3D] = 0xFF;
  Bytes truncated(farAway.begin(), farAway.begin() + 0x90);
  for (const Bytes& image : {farAway, truncated, Bytes{'h', 'e', 'l', 'l', 'o'}, Bytes{}})
    EXPECT_EQ(StartOffset(image), -1);
}

TEST(FindArchiveStart, OwnExecutableEndsAtItsImage) {
  Bytes self = ReadFileBytes(framework::ModulePath());
  ASSERT_GT(self.size(), 4u);
  // 0x7F opens an ELF file. Only there is the image end compared with the file end; a PE build
  // starts with another byte and is skipped.
  if (self[0] != 0x7F) GTEST_SKIP() << "the test build carries symbols after its PE sections";
  EXPECT_EQ(StartOffset(self), static_cast<long long>(self.size()));
}

struct OpenCase {
  const char* what;
  Bytes file;
  bool opens;
  const char* message;  // nullptr: no message
};

// A file with nothing behind its image and one that is no executable share a message. A ZIP
// comment holds at most 65,535 bytes, which limits how far back the end record can lie: 7,720
// trailing bytes are within reach, 70,000 are not.
std::vector<OpenCase> OpenCases() {
  // The fixed seed gives the same noise on every run.
  std::mt19937 random(7);
  Bytes noise(4096);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  return {
      {"archive appended", Concat(SmallPe(), ConfigArchive()), true, nullptr},
      {"nothing appended", SmallPe(), false, "没有附加配置文件,请打包配置文件"},
      {"random bytes appended", Concat(SmallPe(), noise), false, "OpenZip失败"},
      {"7,720 bytes after the archive",
       Concat(Concat(SmallPe(), ConfigArchive()), Bytes(7720, 0x5A)), true, nullptr},
      {"end record more than 65,535 bytes before the end",
       Concat(Concat(SmallPe(), ConfigArchive()), Bytes(70000, 0)), false, "OpenZip失败"},
      {"bytes between the image and the first local header",
       Concat(Concat(SmallPe(), Bytes(300, 0xCC)), ConfigArchive()), true, nullptr},
      {"not an executable", Concat({'#', '!', 's', 'h'}, ConfigArchive()), false,
       "没有附加配置文件,请打包配置文件"},
      {"empty file", {}, false, "CreateMapFile fail"},
  };
}

TEST(OpenArchive, ReportsEachFailureWithItsMessage) {
  for (const OpenCase& c : OpenCases()) {
    TempFile file("open_case.exe", c.file);
    ConfigPackage package;
    std::vector<std::string> messages;
    package.SetFailureReporter([&](const std::string& text) { messages.push_back(text); });
    EXPECT_EQ(package.OpenArchiveFile(file.path()), c.opens) << c.what;
    if (c.message) {
      EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
    } else {
      EXPECT_TRUE(messages.empty()) << c.what;
    }
    // Opening alone doesn't prove that member offsets resolve. With 300 bytes in between, the
    // archive starts at 1280 + 300 = 1580, and the read has to allow for that shift.
    if (c.opens) {
      Bytes text;
      EXPECT_TRUE(package.ReadMember("config/cg.txt", &text)) << c.what;
    }
  }
}

// A path that doesn't exist returns false without calling the reporter, unlike the empty file in
// OpenCases, which is reported.
TEST(OpenArchive, MissingFileFailsSilently) {
  ConfigPackage package;
  bool reported = false;
  package.SetFailureReporter([&](const std::string&) { reported = true; });
  EXPECT_FALSE(package.OpenArchiveFile(TempFolder() + "/no-such-client.exe"));
  EXPECT_FALSE(reported);
}

class ReadMemberTest : public ::testing::Test {
 protected:
  // m_file keeps the temporary file for the rest of the test, so members can still be read after
  // this returns.
  bool Open(const Bytes& archive) {
    m_file.reset(new TempFile("read_member.exe", Concat(SmallPe(), archive)));
    return m_package.OpenArchiveFile(m_file->path());
  }
  ConfigPackage m_package;
  std::unique_ptr<TempFile> m_file;
};

// Names are compared byte for byte: neither the other letter case nor the backslash matches
// config/cg.txt.
TEST_F(ReadMemberTest, FindsExactNamesOnly) {
  ASSERT_TRUE(Open(MakeArchive({Member("config/CG.txt", "upper"), Member("config\\cg.txt", "back"),
                                Member("config/logo.png", "logo")})));
  Bytes content;
  EXPECT_FALSE(m_package.ReadMember("config/cg.txt", &content));
  EXPECT_TRUE(m_package.ReadMember("config/CG.txt", &content));
  EXPECT_EQ(std::string(content.begin(), content.end()), "upper");
  EXPECT_TRUE(m_package.ReadMember("config/logo.png", &content));
  EXPECT_EQ(std::string(content.begin(), content.end()), "logo");
}

// The name has 7 + 3000 = 3007 characters, more than a usual fixed path buffer holds. The indexes
// below also pin the list to archive order.
TEST_F(ReadMemberTest, ListsNamesOfAnyLength) {
  const std::string longName = "config/" + std::string(3000, 'n');
  ASSERT_TRUE(Open(MakeArchive({Member(longName, "x"), Member("config/cg.txt", "y")})));
  const auto members = m_package.ListMembers();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, longName);
  EXPECT_EQ(members[1].name, "config/cg.txt");
}

TEST_F(ReadMemberTest, FirstOfTwoEqualNamesWins) {
  ASSERT_TRUE(Open(MakeArchive({Member("config/a", "first"), Member("config/a", "second")})));
  Bytes content;
  ASSERT_TRUE(m_package.ReadMember("config/a", &content));
  EXPECT_EQ(std::string(content.begin(), content.end()), "first");
}

TEST_F(ReadMemberTest, ReadsStoredAndDeflatedMembersWhole) {
  const std::string big(200000, 'q');
  for (auto compression : {pack::Compression::kStored, pack::Compression::kDeflated}) {
    ConfigPackage package;
    TempFile file(
        "whole.exe",
        Concat(SmallPe(),
               MakeArchive({Member("config/big", big), Member("config/empty", "")}, compression)));
    ASSERT_TRUE(package.OpenArchiveFile(file.path()));
    Bytes content;
    ASSERT_TRUE(package.ReadMember("config/big", &content));
    EXPECT_EQ(std::string(content.begin(), content.end()), big);
    // content still holds the 200,000 bytes of the previous read. An empty member must succeed and
    // clear them; the return value tells it from a missing one.
    EXPECT_TRUE(package.ReadMember("config/empty", &content));
    EXPECT_TRUE(content.empty());
  }
}

// The program's part is given back once the archive is found; the archive, starting inside the
// last page of it, must still read whole.
TEST_F(ReadMemberTest, ArchiveStartingMidPageAfterALargeProgramReadsWhole) {
  const std::string text = "[global]\nlinkCount=1\n";
  ASSERT_TRUE(Open(Concat(MakePe(kPe32, {{0x400, 0x3000}, {0x3400, 0x123}}, 0x3523),
                          MakeArchive({Member("config/cg.txt", text)}))));
  Bytes content;
  ASSERT_TRUE(m_package.ReadMember("config/cg.txt", &content));
  EXPECT_EQ(std::string(content.begin(), content.end()), text);
}

// Damaged member data must fail like a missing member instead of handing back garbage.
TEST_F(ReadMemberTest, DamagedMemberFailsLikeAMissingOne) {
  const std::string text = "[global]\nlinkCount=1\ntitle=abcdefghijklmnopqrstuvwxyz\n";
  struct Case {
    const char* what;
    pack::Compression compression;
  } cases[] = {{"stored, CRC mismatch", pack::Compression::kStored},
               {"deflated, damaged stream", pack::Compression::kDeflated}};
  for (const Case& c : cases) {
    Bytes archive = MakeArchive({Member("config/cg.txt", text)}, c.compression);
    // The member's data follows its 30-byte local header and 13-byte name.
    const size_t data = 30 + 13;
    // Changes bytes 43 to 50, which in the stored case are the text's "[global]". The central
    // directory stays intact, so the archive still opens and the damage shows only on reading.
    for (size_t i = data; i < data + 8; ++i) archive[i] ^= 0xA5;
    ConfigPackage package;
    TempFile file("damaged.exe", Concat(SmallPe(), archive));
    ASSERT_TRUE(package.OpenArchiveFile(file.path())) << c.what;
    // The old bytes show that a failed read empties the buffer.
    Bytes content{1, 2, 3};
    EXPECT_FALSE(package.ReadMember("config/cg.txt", &content)) << c.what;
    EXPECT_TRUE(content.empty()) << c.what;
  }
}

TEST(LoadConfigText, OversizedMembersAreRefusedBeforeTheyAreInflated) {
  // Deflated, each is a few kilobytes.
  const std::string bomb = "[global]\n" + std::string(config::kMaxConfigTextBytes, ' ');
  // One byte over the member limit; the text above exceeds its own limit by nine, the length of
  // its first line.
  const std::string bigPicture(config::kMaxMemberBytes + 1, '\0');
  ConfigPackage package;
  std::vector<std::string> messages;
  package.SetFailureReporter([&](const std::string& text) { messages.push_back(text); });
  const Bytes archive =
      MakeArchive({Member("config/cg.txt", bomb), Member("config/main1.png", bigPicture)});
  // Confirms that the input is compressed, so the limits must apply to the unpacked sizes.
  ASSERT_LT(archive.size(), 100000u);
  TempFile file("bomb.exe", Concat(SmallPe(), archive));
  ASSERT_TRUE(package.OpenArchiveFile(file.path()));
  EXPECT_FALSE(package.LoadConfigText());
  EXPECT_EQ(messages, std::vector<std::string>{"读取ini文件失败"});
  framework::Bitmap picture;
  EXPECT_FALSE(package.LoadImageMember("config/main1.png", &picture));
}

TEST(LoadConfigText, MissingConfigIsReported) {
  // Each name misses config/cg.txt in one way: letter case, folder or separator. The archive
  // itself opens, and the failure surfaces only in LoadConfigText.
  for (const char* name : {"config/CG.txt", "cg.txt", "config\\cg.txt"}) {
    ConfigPackage package;
    std::vector<std::string> messages;
    package.SetFailureReporter([&](const std::string& text) { messages.push_back(text); });
    TempFile file("no_config.exe", Concat(SmallPe(), MakeArchive({Member(name, "[global]")})));
    ASSERT_TRUE(package.OpenArchiveFile(file.path()));
    EXPECT_FALSE(package.LoadConfigText()) << name;
    EXPECT_EQ(messages, std::vector<std::string>{"读取ini文件失败"}) << name;
  }
}

}  // namespace
