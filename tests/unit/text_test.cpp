// Text conversions, bounded copies and the start-up's file clean-up.
#include <gtest/gtest.h>

#include <cstring>

#include "base/path.h"
#include "base/text.h"
#include "test_support.h"

namespace {

// The result points into a buffer that the next call overwrites, so a caller that needs the text
// longer must copy it first.
TEST(WidenText, DecodesUtf8IntoTheSharedBuffer) {
  const char16_t* wide = base::WidenText("启动失败", true);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"启动失败");
  const char16_t* again = base::WidenText("ab", true);
  EXPECT_EQ(again, wide);  // one buffer, overwritten
  EXPECT_EQ(std::u16string(wide), u"ab");
}

// 511 units and the terminator fill the 512. A longer text is refused whole instead of being cut,
// and a null text gives null too.
TEST(WidenText, GivesNothingPastFiveHundredTwelveUnits) {
  EXPECT_NE(base::WidenText(std::string(511, 'a').c_str(), true), nullptr);
  EXPECT_EQ(base::WidenText(std::string(512, 'a').c_str(), true), nullptr);
  EXPECT_EQ(base::WidenText(nullptr, true), nullptr);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(base::Utf8ToUtf16("a\xE5\x90"), u"a\uFFFD");  // a Chinese character cut short
  // Both bytes together give one replacement character, not one each.
  EXPECT_EQ(base::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");    // overlong
  // A character beyond U+FFFF becomes a surrogate pair, and the next line joins the pair again on
  // the way back.
  EXPECT_EQ(base::Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(base::Utf16ToUtf8(u"\U0001F600游戏"), "\xF0\x9F\x98\x80游戏");
}

// The result tells whether the whole text fitted, and the field ends with a terminator either way.
// A null text empties the field and counts as fitting.
TEST(CopyBounded, CutsToCapacityMinusOne) {
  char field[4];
  EXPECT_TRUE(base::CopyBounded(field, sizeof field, "abc"));
  EXPECT_STREQ(field, "abc");
  EXPECT_FALSE(base::CopyBounded(field, sizeof field, "abcdef"));
  EXPECT_STREQ(field, "abc");
  EXPECT_TRUE(base::CopyBounded(field, sizeof field, nullptr));
  EXPECT_STREQ(field, "");
  // Four bytes leave room for three and the terminator. The "a" and the three-byte character need
  // four, so the character goes entirely.
  EXPECT_FALSE(base::CopyBounded(field, sizeof field, "a\xE6\xB5\x8B"));  // never half of 测
  EXPECT_STREQ(field, "a");
  char wide[5];
  // With five bytes the same character just fits, and only the "!" is lost.
  EXPECT_FALSE(base::CopyBounded(wide, sizeof wide, "a\xE6\xB5\x8B!"));
  EXPECT_STREQ(wide, "a\xE6\xB5\x8B");
}

}  // namespace

namespace {

// The characters begin at bytes 0, 1 and 4, and the text ends at 8. A limit of 7 falls inside the
// emoji and so steps back to 4, while a limit past the end returns the whole text.
TEST(Utf8Prefix, CutsWhereACharacterBegins) {
  const std::string text = "a\xE6\xB5\x8B\xF0\x9F\x8E\xAE";  // a, a CJK character, an emoji
  struct Case {
    size_t bytes;
    std::string prefix;
  } cases[] = {
      {0, ""},   {1, "a"},   {2, "a"}, {3, "a"}, {4, "a\xE6\xB5\x8B"}, {7, "a\xE6\xB5\x8B"},
      {8, text}, {100, text}};
  for (const Case& c : cases) EXPECT_EQ(base::Utf8Prefix(text, c.bytes), c.prefix) << c.bytes;
}

TEST(EscapeControls, LeavesOneLineThatReadsAsItIs) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"version 2.0 演示", "version 2.0 演示"},
      {"a\nb\x1B[31m\x7F", "a\\x0Ab\\x1B[31m\\x7F"},
      {"csi \xC2\x9B"
       "2J nel \xC2\x85",
       "csi \\u009B2J nel \\u0085"},              // C1 controls
      {"\xE2\x80\xAEtxt.exe", "\\u202Etxt.exe"},  // right-to-left override
      {"\xE2\x81\xA6x\xE2\x81\xA9 \xE2\x80\x8F \xD8\x9C", "\\u2066x\\u2069 \\u200F \\u061C"},
      {"raw \x9B byte", "raw \\x9B byte"},  // no UTF-8
      {"\xF5\x80\x80", "\\xF5\\x80\\x80"},  // no lead byte of any length
      {"cut \xE6\xB5", "cut \\xE6\\xB5"},
      {"\xF0\x9F\x8E\xAE", "\xF0\x9F\x8E\xAE"},
  };
  for (const Case& c : cases) EXPECT_EQ(base::EscapeControls(c.text), c.escaped) << c.text;
}

// Quotes, backslashes and control characters are escaped, while other text stays as UTF-8. A
// broken sequence is replaced, so the output remains valid UTF-8.
TEST(JsonQuote, EscapesWhatJsonNeeds) {
  EXPECT_EQ(base::JsonQuote("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(base::JsonQuote("line\nnext\x01"), "\"line\\u000anext\\u0001\"");
  EXPECT_EQ(base::JsonQuote("游戏"), "\"游戏\"");
  EXPECT_EQ(base::JsonQuote("cut\xE5"), "\"cut\xEF\xBF\xBD\"");  // U+FFFD
}

// Narrow and UTF-16 lists give the same UTF-8 form. An empty element keeps its place as a pair of
// quotes, unlike an empty list.
TEST(JsonStringArray, QuotesEachElement) {
  EXPECT_EQ(base::JsonStringArray(std::vector<std::string>{}), "[]");
  EXPECT_EQ(base::JsonStringArray(std::vector<std::string>{"a", "b\"c"}), "[\"a\",\"b\\\"c\"]");
  EXPECT_EQ(base::JsonStringArray(std::vector<std::u16string>{u"游戏", u""}), "[\"游戏\",\"\"]");
}

TEST(IsWebLink, HttpAndHttpsInAnyCaseOnly) {
  for (const char* url : {"http://a.example/", "HTTPS://pay.example/", "hTtP://x"})
    EXPECT_TRUE(base::IsWebLink(url)) << url;
  // The scheme must stand at the very start with both slashes: a leading space or a single slash
  // is enough to fail.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "www.example.com", "",
                          "http:/x", " https://x", "mailto:a@b"})
    EXPECT_FALSE(base::IsWebLink(url)) << url;
}

// Escaping starts after the host and covers path, query and fragment. An escape already present
// isn't escaped twice: %E6 doesn't turn into %25E6.
TEST(EncodeWebAddress, NonAsciiAfterTheHostBecomesItsUtf8Bytes) {
  const struct {
    const char* url;
    const char* sent;
  } cases[] = {
      {"http://127.0.0.1:8/g.html?n=测试", "http://127.0.0.1:8/g.html?n=%E6%B5%8B%E8%AF%95"},
      {"https://a.example/游戏/#é", "https://a.example/%E6%B8%B8%E6%88%8F/#%C3%A9"},
      {"http://例子.example/?x=测", "http://例子.example/?x=%E6%B5%8B"},  // the host as written
      {"http://例子.example", "http://例子.example"},
      {"http://a.example/?q=%E6%B5%8B&b=1", "http://a.example/?q=%E6%B5%8B&b=1"},
      {"about:<b>测试</b>", "about:<b>测试</b>"},  // only web addresses
  };
  for (const auto& c : cases) EXPECT_EQ(base::EncodeWebAddress(c.url), c.sent) << c.url;
}

// Wider than IsWebLink by mail addresses, but a bare "mailto:" with no address behind it fails.
TEST(IsConfiguredLink, WebAndMailAddressesOnly) {
  for (const char* url : {"https://pay.example/", "mailto:help@game.example", "MailTo:a@b"})
    EXPECT_TRUE(base::IsConfiguredLink(url)) << url;
  for (const char* url : {"mailto:", "www.example.com", "tencent://message/?uin=1", "file:///x",
                          "javascript:alert(1)", ""})
    EXPECT_FALSE(base::IsConfiguredLink(url)) << url;
}

// The last slash of either kind splits the path, and without one the folder is ".". The stem loses
// only what follows the last dot, so game.v2.exe gives game.v2 and .hidden gives nothing.
TEST(Path, PartsOfAPathWithEitherSlash) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* folder;
    const char* stem;
  } cases[] = {
      {"/update/launcher.exe", "launcher.exe", "/update", "launcher"},
      {"a\\b/c\\d.bin", "d.bin", "a\\b/c", "d"},
      {"C:\\Games\\game.v2.exe", "game.v2.exe", "C:\\Games", "game.v2"},
      {"plain", "plain", ".", "plain"},
      {"/dir/", "", "/dir", ""},
      {"/opt/.hidden", ".hidden", "/opt", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::FileNameOf(c.path), c.fileName) << c.path;
    EXPECT_EQ(base::FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(base::StemOf(base::FileNameOf(c.path)), c.stem) << c.path;
  }
}

}  // namespace
