// Reading the configuration text into the settings records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/config_package.h"

namespace {

using config::ConfigPackage;

class ParseTest : public ::testing::Test {
 protected:
  // Loading must come before ParseSettings. EXPECT is used because ASSERT needs a void function;
  // the returned flag lets the tests assert on the outcome.
  bool Parse(const std::string& text) {
    EXPECT_TRUE(
        m_package.LoadConfigData(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return m_package.ParseSettings();
  }
  const config::GlobalSettings& settings() const { return m_package.settings; }
  ConfigPackage m_package;
};

// The text sets linkCount because ParseSettings fails without it. The one link exists although
// there is no [link1] section, and its url then defaults to "_blank", not to an empty text.
TEST_F(ParseTest, AbsentKeysTakeTheirDefaults) {
  ASSERT_TRUE(Parse("[global]\nlinkCount=1\n"));
  EXPECT_EQ(settings().minGameWidth, 800);
  EXPECT_EQ(settings().minGameHeight, 600);
  EXPECT_EQ(settings().titleColor, 16777215);
  EXPECT_EQ(settings().loginCenterColor, 16777215);
  EXPECT_EQ(settings().port, 80);
  EXPECT_FALSE(settings().BoLihk);
  EXPECT_STREQ(settings().firstUrl, "");
  EXPECT_STREQ(m_package.gameHeader, "");
  EXPECT_EQ(m_package.edgeImages, std::vector<int32_t>(8, 9));
  ASSERT_EQ(m_package.links.size(), 1u);
  EXPECT_STREQ(m_package.links[0].url, "_blank");
  EXPECT_TRUE(m_package.menus.empty());
  EXPECT_TRUE(m_package.pictures.empty());
  EXPECT_TRUE(m_package.gameButtons.empty());
}

// Reading skips leading blanks, takes an optional sign directly followed by digits and stops at
// the first other character: "8080x" gives 8080, "0x1F" stops at the x and gives 0, "- 5" gives 0.
// Values outside the int range become the nearest limit.
TEST_F(ParseTest, IntegersReadLikeTheCRuntime) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {
      {"8080x", 8080},
      {"  42", 42},
      {"-7", -7},
      {"+9", 9},
      {"1.5", 1},
      {"0x1F", 0},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"0012", 12},
      {"\t3", 3},
  };
  for (const Case& c : cases) {
    ConfigPackage package;
    std::string text = std::string("[global]\nlinkCount=1\nport=") + c.value + "\n";
    package.LoadConfigData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_TRUE(package.ParseSettings());
    EXPECT_EQ(package.settings.port, c.expected) << "port=" << c.value;
  }
}

// A key that is present without a value counts as found: minGameWidth becomes 0, not 800, and the
// link's url is empty, not "_blank".
TEST_F(ParseTest, PresentButEmptyValuesAreEmptyNotDefault) {
  ASSERT_TRUE(
      Parse("[global]\nlinkCount=1\nminGameWidth=\nfirstUrl=\ntitleColor=\n"
            "[link1]\nurl=\n"));
  EXPECT_EQ(settings().minGameWidth, 0);
  EXPECT_EQ(settings().titleColor, 0);
  EXPECT_STREQ(settings().firstUrl, "");
  EXPECT_STREQ(m_package.links[0].url, "");
}

// Section and key names ignore case and surrounding blanks, and the later of two equal keys wins.
// A ; or # starts a comment only at the beginning of a line, so closeMsg keeps its quotes and ";
// kept". "<<<EOF" opens no multi-line value, which would swallow the server line. A key before the
// first section and a line without = don't make the parse fail.
TEST_F(ParseTest, SyntaxRules) {
  ASSERT_TRUE(
      Parse("\xEF\xBB\xBF"
            "orphan=1\n"
            "[ GLOBAL ]\r\n"
            "LINKCOUNT = 2\r\n"
            "gameButtonCount =1\n"
            "; comment=1\n"
            "  # also=comment\n"
            "just some words\n"
            "title=first\n"
            "title = 演示游戏 \n"
            "version=2.15\n"
            "closeMsg=\"quoted\" ; kept\n"
            "from=<<<EOF\n"
            "server=after\n"
            "BoLihk=2\n"
            "[gamebutton1]\n"
            "TITLE=btn\n"
            "[global]\n"
            "port=81\n"));
  EXPECT_EQ(m_package.links.size(), 2u);
  EXPECT_EQ(m_package.gameButtons.size(), 1u);
  EXPECT_STREQ(m_package.gameButtons[0].title, "btn");
  EXPECT_STREQ(settings().title, "演示游戏");
  EXPECT_STREQ(settings().version, "2.15");
  EXPECT_STREQ(settings().closeMsg, "\"quoted\" ; kept");
  EXPECT_STREQ(settings().from, "<<<EOF");
  EXPECT_STREQ(settings().server, "after");
  EXPECT_TRUE(settings().BoLihk);
  EXPECT_EQ(settings().port, 81);  // a repeated section is one section
}

// If the three mark bytes stayed attached to "[global]", the section would not be recognised,
// linkCount would be missing and ParseSettings would fail.
TEST_F(ParseTest, BomChangesNothing) {
  const std::string body = "[global]\nlinkCount=1\ntitle=标题\n";
  ConfigPackage withBom;
  std::string bom = "\xEF\xBB\xBF" + body;
  withBom.LoadConfigData(reinterpret_cast<const uint8_t*>(bom.data()), bom.size());
  ASSERT_TRUE(withBom.ParseSettings());
  ASSERT_TRUE(Parse(body));
  EXPECT_STREQ(withBom.settings.title, settings().title);
}

// The value is read as an integer and must be above zero, so "yes" counts as 0 and stays false.
TEST_F(ParseTest, BoLihkIsSetByPositiveValuesOnly) {
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {{"0", false}, {"-1", false}, {"1", true}, {"2", true}, {"yes", false}};
  for (const Case& c : cases) {
    ConfigPackage package;
    std::string text = std::string("[global]\nlinkCount=1\nBoLihk=") + c.value + "\n";
    package.LoadConfigData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_TRUE(package.ParseSettings());
    EXPECT_EQ(package.settings.BoLihk, c.expected) << c.value;
  }
}

// Global values and edge images survive the failure, while links stays empty even though [link1]
// is there. edgeImage2 lands at index 1, as the keys count from 1.
TEST_F(ParseTest, LinkCountBelowOneFailsAfterReadingGlobals) {
  for (const char* count : {"", "linkCount=0\n", "linkCount=-3\n", "linkCount=abc\n"}) {
    ConfigPackage package;
    std::string text =
        std::string("[global]\n") + count + "title=kept\nedgeImage2=4\n[link1]\nurl=x\n";
    package.LoadConfigData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_FALSE(package.ParseSettings()) << count;
    EXPECT_STREQ(package.settings.title, "kept");
    EXPECT_EQ(package.edgeImages[1], 4);
    EXPECT_TRUE(package.links.empty());
  }
}

// Counts decide how many entries there are, and entry i is filled from the section numbered i + 1,
// whatever the order in the text: [link2] comes first but fills links[1]. An absent section still
// leaves an entry with defaults, and a negative count gives no entries even though [gamebutton1]
// exists.
TEST_F(ParseTest, ListsFollowTheirCountsAndSectionNumbers) {
  ASSERT_TRUE(
      Parse("[global]\nlinkCount=3\nmenuCount=2\npicCount=1\ngameButtonCount=-1\nedgeImage1=1\n"
            "edgeImage8=3\n"
            "[link2]\nurl=second\ntype=4\nx=10\ny=20\nwidth=300\nheight=200\n"
            "[link1]\nurl=first\ntype=1\n"
            "[menu2]\ntitle=全屏\ntype=3\n"
            "[gamePic1]\nx=1\ny=2\nwidth=3\nheight=4\ninterval=5\ncount=6\n"
            "[gamebutton1]\ntitle=never\n"));
  ASSERT_EQ(m_package.links.size(), 3u);
  EXPECT_STREQ(m_package.links[0].url, "first");
  EXPECT_EQ(m_package.links[0].type, 1);
  EXPECT_STREQ(m_package.links[1].url, "second");
  EXPECT_EQ(m_package.links[1].x, 10);
  EXPECT_EQ(m_package.links[1].height, 200);
  EXPECT_STREQ(m_package.links[2].url, "_blank");  // no section: defaults, no control
  EXPECT_EQ(m_package.links[2].type, 0);
  ASSERT_EQ(m_package.menus.size(), 2u);
  EXPECT_STREQ(m_package.menus[0].title, "");
  EXPECT_STREQ(m_package.menus[1].title, "全屏");
  EXPECT_EQ(m_package.menus[1].type, 3);
  ASSERT_EQ(m_package.pictures.size(), 1u);
  const config::PictureEntry& p = m_package.pictures[0];
  EXPECT_EQ((std::vector<int>{p.x, p.y, p.width, p.height, p.interval, p.count}),
            (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(m_package.gameButtons.empty());
  EXPECT_EQ(m_package.edgeImages, (std::vector<int32_t>{1, 9, 9, 9, 9, 9, 9, 3}));
}

TEST_F(ParseTest, GameButtonDefaults) {
  ASSERT_TRUE(Parse("[global]\nlinkCount=1\ngameButtonCount=1\n"));
  // at() throws on an empty list, so a missing entry fails the test instead of reading out of
  // range.
  const config::GameButtonEntry& b = m_package.gameButtons.at(0);
  EXPECT_EQ(b.color, 16777215);
  EXPECT_EQ(b.image, 0);
  EXPECT_STREQ(b.url, "");
  EXPECT_STREQ(b.tips, "");
}

// Every text field keeps at most capacity - 1 bytes; an address that doesn't fit is dropped,
// since cut short it could name another place.
TEST_F(ParseTest, LongTextsAreCutToTheirFields) {
  const std::string long300(300, 'a');
  ASSERT_TRUE(Parse(
      "[global]\nlinkCount=1\ngameButtonCount=1\nmenuCount=1\n"
      "gameheader=" +
      long300 + "\ntitle=" + long300 + "\nclearFlashMsg=" + long300 + "\nserver=" + long300 +
      "\n[link1]\nurl=" + long300 + "\n[menu1]\ntitle=" + long300 + "\n[gamebutton1]\ntitle=" +
      std::string(70, 'b') + "\nurl=" + long300 + "\ntips=" + long300 + "\n"));
  // Lengths of 63 and 127 mean fields of 64 and 128 bytes including the terminator.
  EXPECT_EQ(std::strlen(m_package.gameHeader), 63u);
  EXPECT_EQ(std::strlen(settings().title), 127u);
  EXPECT_EQ(std::strlen(settings().clearFlashMsg), 127u);
  EXPECT_STREQ(settings().server, "");
  EXPECT_STREQ(m_package.links[0].url, "");
  EXPECT_EQ(std::strlen(m_package.menus[0].title), 63u);
  EXPECT_EQ(std::string(m_package.gameButtons[0].title), std::string(63, 'b'));
  EXPECT_STREQ(m_package.gameButtons[0].url, "");
  EXPECT_EQ(std::strlen(m_package.gameButtons[0].tips), 63u);
}

// An oversized count is lowered to kMaxListEntries and parsing still succeeds, so a number in the
// text can't demand two billion entries.
TEST_F(ParseTest, AbsurdCountsAreBounded) {
  ASSERT_TRUE(Parse("[global]\nlinkCount=2147483647\npicCount=999999999\n"));
  EXPECT_EQ(m_package.links.size(), static_cast<size_t>(config::kMaxListEntries));
  EXPECT_EQ(m_package.pictures.size(), static_cast<size_t>(config::kMaxListEntries));
}

// The fallback is used only when the section or key is missing; an empty value read as an integer
// gives 0, not 5.
TEST(GetValues, TextAndIntLookups) {
  ConfigPackage package;
  std::string text = "[Sec]\nKey=12abc\nempty=\n";
  package.LoadConfigData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_STREQ(package.GetText("sec", "key", "d"), "12abc");
  EXPECT_STREQ(package.GetText("sec", "empty", "d"), "");
  EXPECT_STREQ(package.GetText("sec", "none", "d"), "d");
  EXPECT_STREQ(package.GetText("none", "key", "d"), "d");
  EXPECT_EQ(package.GetInt("SEC", "KEY", 5), 12);
  EXPECT_EQ(package.GetInt("sec", "empty", 5), 0);
  EXPECT_EQ(package.GetInt("sec", "none", 5), 5);
}

}  // namespace

TEST(FitText, LongValuesAreNeverCutMidAddress) {
  using config::TextShape;
  struct Case {
    std::string value;
    TextShape shape;
    std::string kept;
  } cases[] = {
      {"short", TextShape::kPlain, "short"},
      {"0123456789012345678901", TextShape::kPlain, "0123456789012345678"},
      {"http://a.example/long/path", TextShape::kUrl, ""},
      {"http://a.ex", TextShape::kUrl, "http://a.ex"},
      // The entry that would be cut goes, even when what is left looks like an origin.
      {"https://a.ex,https://pay.example.com", TextShape::kList, "https://a.ex"},
      {"https://pay.example.com", TextShape::kList, ""},
      {"https://a.ex,https://b.ex,x", TextShape::kList, "https://a.ex"},
  };
  for (const Case& c : cases) EXPECT_EQ(config::FitText(c.value, 20, c.shape), c.kept) << c.value;
}

TEST(FitText, AnOverlongBridgeListDropsItsIncompleteLastEntry) {
  std::string text = "[global]\nlinkCount=1\nbridgeOrigins=";
  std::string list;
  // Entries with a one-digit number take 21 characters, those with two digits 22. Ten of the first
  // make 210, two of the second bring the list to 254, and the loop stops. The last origin adds
  // 23, and the resulting 277 characters don't fit the field.
  for (int i = 0; list.size() < 234; ++i) list += "https://pay" + std::to_string(i) + ".example,";
  text += list + "https://pay.example.com\n";
  config::ConfigPackage package;
  package.LoadConfigData(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_TRUE(package.ParseSettings());
  const std::string kept = package.settings.bridgeOrigins;
  // The comma that ends the list goes as well, leaving twelve complete origins in 253 characters.
  EXPECT_EQ(kept, list.substr(0, list.size() - 1));
}
