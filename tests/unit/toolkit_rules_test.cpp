// The toolkit's decisions that need no display: faces, captions, masks, argument cutting,
// templates, the page bridge and the backdrop's place.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/dialog_template.h"
#include "framework/raster.h"
#include "framework/region.h"
#include "toolkit/bridge.h"
#include "toolkit/skin_button_rules.h"
#include "toolkit/translucent_dialog.h"
#include "toolkit/web_browser.h"
#include "toolkit/web_page.h"

namespace {

using framework::Bitmap;
using framework::CRect;
using framework::PixelView;
using toolkit::Face;
using toolkit::FaceSet;

// A 24-bit bitmap of one colour, which has no alpha channel. Tests paint their shapes over it.
Bitmap Solid(int w, int h, COLORREF color) {
  Bitmap bitmap(w, h, 24);
  framework::FillRect(PixelView::Of(bitmap), {0, 0, w, h}, color);
  return bitmap;
}

// The cases fix the order of precedence: disabled, then pressed or checked, then hover, then
// focus, then normal. Missing faces are not treated alike: a missing over face falls back to the
// normal one, but a missing down face gives kNone.
TEST(SkinButtonRules, FaceFollowsStateAndWhatTheButtonHas) {
  const FaceSet all{true, true, true, true, true};
  const FaceSet onlyNormal{true, false, false, false, true};  // disabled shares the normal face
  const FaceSet none{};
  struct Case {
    const char* what;
    UINT state;
    bool checked, hovering;
    FaceSet faces;
    Face expected;
  } cases[] = {
      {"plain", 0, false, false, all, Face::kNormal},
      {"hover", 0, false, true, all, Face::kOver},
      {"hover without an over face", 0, false, true, onlyNormal, Face::kNormal},
      {"focused", ODS_FOCUS, false, false, all, Face::kFocus},
      {"hover wins over focus", ODS_FOCUS, false, true, all, Face::kOver},
      {"pressed", ODS_SELECTED, false, true, all, Face::kDown},
      {"checked", 0, true, false, all, Face::kDown},
      {"pressed without a down face", ODS_SELECTED, false, false, onlyNormal, Face::kNone},
      {"disabled", ODS_DISABLED | ODS_SELECTED, true, true, all, Face::kDisabled},
      {"disabled sharing the normal face", ODS_DISABLED, false, false, onlyNormal, Face::kDisabled},
      {"no faces at all", 0, false, true, none, Face::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(toolkit::ChooseFace(c.state, c.checked, c.hovering, c.faces), c.expected) << c.what;
}

TEST(SkinButtonRules, SettingsAreLimited) {
  // Values outside 0 to 2 move to the nearer end and don't fall back to a default.
  EXPECT_EQ(toolkit::ClampDrawMode(5), 2);
  EXPECT_EQ(toolkit::ClampDrawMode(-1), 0);
  EXPECT_EQ(toolkit::ClampDrawMode(1), 1);
  EXPECT_EQ(toolkit::ClampFocusMargin(-3), 0);
  EXPECT_EQ(toolkit::ClampFocusMargin(4), 4);
  EXPECT_EQ(toolkit::ButtonKindFromStyle(BS_AUTOCHECKBOX), toolkit::kCheckBox);
  // WS_CHILD is mixed in to show that the other style bits don't disturb the choice of kind.
  EXPECT_EQ(toolkit::ButtonKindFromStyle(BS_AUTORADIOBUTTON | WS_CHILD), toolkit::kRadioButton);
  EXPECT_EQ(toolkit::ButtonKindFromStyle(WS_CHILD | WS_VISIBLE), toolkit::kPushButton);
  // Semicolons stand for the ampersands of the query, and each one is replaced, not just the
  // first.
  EXPECT_EQ(toolkit::LinkFromText("http://a/?x=1;y=2;z"), u"http://a/?x=1&y=2&z");
  EXPECT_EQ(toolkit::LinkFromText(""), u"");
}

// The caption keeps 2 pixels free at the left and right besides the margin: a margin of 3 gives 0
// + 5 and 100 - 5. Pressing moves the whole rectangle by one pixel each way, so its size stays the
// same.
TEST(SkinButtonRules, CaptionMovesInByTheMarginAndDownWhenPressed) {
  const CRect item{0, 0, 100, 30};
  EXPECT_EQ(toolkit::LabelRect(item, 0, false), (CRect{2, 0, 98, 30}));
  EXPECT_EQ(toolkit::LabelRect(item, 3, false), (CRect{5, 0, 95, 30}));
  EXPECT_EQ(toolkit::LabelRect(item, 0, true), (CRect{3, 1, 99, 31}));
}

// Where the mask is white the target keeps its own colour, so the expected row has the face only
// in columns 1 and 2.
TEST(SkinButtonRules, MaskedFaceShowsWhereTheMaskIsBlack) {
  Bitmap target = Solid(4, 1, framework::RGB(10, 20, 30));
  Bitmap face = Solid(4, 1, framework::RGB(200, 100, 50));
  Bitmap mask = Solid(4, 1, framework::RGB(255, 255, 255));
  // The right and bottom edges are exclusive: this paints columns 1 and 2, not 3.
  framework::FillRect(PixelView::Of(mask), {1, 0, 3, 1}, 0);  // black in the middle
  toolkit::DrawFace(PixelView::Of(target), {0, 0, 4, 1}, face, &mask, toolkit::kDrawAtSize);
  const COLORREF expected[] = {framework::RGB(10, 20, 30), framework::RGB(200, 100, 50),
                               framework::RGB(200, 100, 50), framework::RGB(10, 20, 30)};
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(framework::GetPixel(PixelView::Of(target), x, 0), expected[x]) << x;
}

// The face has one dark and one lighter column and goes into a target six wide. At its own size it
// leaves columns 2 to 5 as they were, stretched each source column covers three, and tiled the
// pair repeats three times.
TEST(SkinButtonRules, FacesAreLaidAtSizeStretchedOrTiled) {
  Bitmap face = Solid(2, 2, framework::RGB(1, 1, 1));
  framework::FillRect(PixelView::Of(face), {1, 0, 2, 2}, framework::RGB(9, 9, 9));
  struct Case {
    int mode;
    COLORREF atColumn[6];
  } cases[] = {
      {toolkit::kDrawAtSize, {0x010101, 0x090909, 0, 0, 0, 0}},
      {toolkit::kDrawStretched, {0x010101, 0x010101, 0x010101, 0x090909, 0x090909, 0x090909}},
      {toolkit::kDrawTiled, {0x010101, 0x090909, 0x010101, 0x090909, 0x010101, 0x090909}},
  };
  for (const Case& c : cases) {
    Bitmap target(6, 2, 24);
    toolkit::DrawFace(PixelView::Of(target), {0, 0, 6, 2}, face, nullptr, c.mode);
    // Reading the lower row shows that the face was laid over the full height too.
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(framework::GetPixel(PixelView::Of(target), x, 1), c.atColumn[x])
          << "mode " << c.mode << " column " << x;
  }
}

// Each horizontal run of pixels that differ from the key becomes one rectangle a single row high,
// and a mask made only of the key gives an empty region.
TEST(Region, MaskRunsBecomeRectangles) {
  Bitmap allKey = Solid(3, 2, toolkit::kMaskKey);
  EXPECT_TRUE(framework::RegionFromMask(allKey, toolkit::kMaskKey).IsEmpty());

  Bitmap lone = Solid(5, 3, toolkit::kMaskKey);
  framework::FillRect(PixelView::Of(lone), {4, 1, 5, 2}, 0);
  EXPECT_EQ(framework::RegionFromMask(lone, toolkit::kMaskKey).rects,
            (std::vector<CRect>{{4, 1, 5, 2}}));

  Bitmap runs = Solid(6, 2, toolkit::kMaskKey);
  framework::FillRect(PixelView::Of(runs), {0, 0, 2, 1}, 0);
  // This colour still counts as part of the shape: a pixel has to equal the key exactly to be left
  // out.
  framework::FillRect(PixelView::Of(runs), {3, 0, 6, 1}, framework::RGB(255, 0, 254));
  framework::FillRect(PixelView::Of(runs), {1, 1, 4, 2}, 0);
  // The vector comparison depends on order: the lower row comes first, and the runs within a row
  // go from left to right.
  EXPECT_EQ(framework::RegionFromMask(runs, toolkit::kMaskKey).rects,
            (std::vector<CRect>{{1, 1, 4, 2}, {0, 0, 2, 1}, {3, 0, 6, 1}}));
}

// With 32 bits the alpha is the fourth byte of each pixel, hence offsets 3, 7 and 11. An alpha of
// 1 already counts as inside, so pixels 1 and 2 join into one rectangle. A 24-bit picture has no
// alpha and gives its full rectangle.
TEST(Region, AlphaGivesTheShapeOfAPicture) {
  Bitmap picture(3, 1, 32);
  picture.Row(0)[3] = 0;
  picture.Row(0)[7] = 1;
  picture.Row(0)[11] = 255;
  EXPECT_EQ(framework::RegionFromAlpha(picture).rects, (std::vector<CRect>{{1, 0, 3, 1}}));
  EXPECT_EQ(framework::RegionFromAlpha(Solid(2, 2, 0)).rects, (std::vector<CRect>{{0, 0, 2, 2}}));
}

TEST(CutArguments, SplitsLikeStrtokInPlace) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"5", {"5"}},
      {"5:body", {"5", "body"}},
      {"5:a::b:", {"5", "a", "b"}},
      {"::x", {"x"}},
      {"", {}},
      {":::", {}},
      {"2:http://host:80/p", {"2", "http", "//host", "80/p"}},
      {"1:2:3:4:5:6:7:8:9:10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) {
    // The copy includes the terminator and is writable, as the cutting writes zeros into it. The
    // pieces point into this buffer and are turned into strings while it lives.
    std::vector<char> buffer(c.text, c.text + std::strlen(c.text) + 1);
    std::vector<std::string> pieces;
    for (char* piece : toolkit::CutArguments(buffer.data())) pieces.push_back(piece);
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
  char text[] = "a:b";
  toolkit::CutArguments(text);
  EXPECT_EQ(text[1], '\0');  // the colon that ends a piece is cut
  std::string many;
  // Twenty pieces are offered, and the result stops at the limit.
  for (int i = 0; i < 20; ++i) many += std::to_string(i) + ":";
  std::vector<char> buffer(many.begin(), many.end());
  buffer.push_back('\0');
  EXPECT_EQ(toolkit::CutArguments(buffer.data()).size(), toolkit::kMaxScriptArguments);
}

// The one place that decides what a page's call reaches, whatever backend carried it.
TEST(PageBridge, BindsByNameForTheAcceptedOriginsOnly) {
  // Each handler notes its name and the number of arguments it got, so the test sees both which
  // handler ran and what reached it.
  std::vector<std::string> heard;
  auto record = [&heard](const char* name) {
    return [&heard, name](const std::vector<toolkit::ScriptValue>& args) {
      heard.push_back(std::string(name) + "/" + std::to_string(args.size()));
    };
  };
  const toolkit::PageBridge bridge({"https://game.example"},
                                   {{u"JsCallClient", record("call")}, {u"Ping", record("ping")}});
  EXPECT_EQ(bridge.MemberNames(), (std::vector<std::u16string>{u"JsCallClient", u"Ping"}));

  int32_t id = 0;
  EXPECT_TRUE(bridge.IdOfName(u"JsCallClient", &id));
  // Ids count up from kFirstMemberId in the order in which the members were given.
  EXPECT_EQ(id, toolkit::PageBridge::kFirstMemberId);
  EXPECT_TRUE(bridge.IdOfName(u"Ping", &id));
  EXPECT_EQ(id, toolkit::PageBridge::kFirstMemberId + 1);
  // Names are matched with their case.
  EXPECT_FALSE(bridge.IdOfName(u"jscallclient", &id));

  // More arguments than the limit don't make the call fail: the surplus is dropped, and the
  // handlers below hear 64.
  const std::vector<toolkit::ScriptValue> many(toolkit::kMaxCallArguments + 5);
  // A call needs both an accepted origin and a known name. The origin is compared with its port,
  // so :444 is a different one, and "null" is what a browser reports for a document without a real
  // origin.
  const struct {
    std::string origin;
    std::u16string name;
    bool taken;
  } calls[] = {
      {"https://game.example", u"JsCallClient", true},
      {"https://game.example", u"Ping", true},
      {"https://game.example", u"Other", false},
      {"https://game.example:444", u"JsCallClient", false},
      {"null", u"JsCallClient", false},
      {"", u"JsCallClient", false},
  };
  for (const auto& c : calls) EXPECT_EQ(bridge.Call(c.origin, c.name, many), c.taken) << c.origin;
  EXPECT_EQ(heard, (std::vector<std::string>{"call/64", "ping/64"}));

  heard.clear();
  // With two members the valid ids are the first and the one after it, and the ids on either side
  // are refused. Invoke is given no origin, so the origin check belongs to Call alone.
  EXPECT_FALSE(bridge.Invoke(toolkit::PageBridge::kFirstMemberId - 1, {}));
  EXPECT_FALSE(bridge.Invoke(toolkit::PageBridge::kFirstMemberId + 2, {}));
  EXPECT_TRUE(bridge.Invoke(toolkit::PageBridge::kFirstMemberId + 1, {{}, {}}));
  EXPECT_EQ(heard, std::vector<std::string>{"ping/2"});
}

// The wildcard stands for real origins only, so "null" and the empty origin fail even with it. An
// empty list accepts nobody; it doesn't mean "no restriction".
TEST(PageBridge, AnyOriginStillRefusesOpaqueDocuments) {
  const std::vector<std::string> any = {toolkit::kAnyOrigin};
  EXPECT_TRUE(toolkit::OriginAllowed("http://127.0.0.1:8080", any));
  EXPECT_FALSE(toolkit::OriginAllowed("null", any));
  EXPECT_FALSE(toolkit::OriginAllowed("", any));
  EXPECT_FALSE(toolkit::OriginAllowed("http://a.example", {}));
}

TEST(CWebPage, CallsWithoutADocumentFail) {
  toolkit::CWebPage page;
  char text[] = "5";
  EXPECT_FALSE(page.CallScriptFunction("f", nullptr, text));
  EXPECT_EQ(page.m_lastError, u"NULL pointer");
  // Cleared so that the second check can't pass on the message left by the first call.
  page.m_lastError.clear();
  EXPECT_FALSE(page.AttachDocument(nullptr));
  EXPECT_EQ(page.m_lastError, u"NULL pointer");
}

// The reason may quote a page or a server: it shows as text, never as markup.
TEST(FailurePage, ShowsTheReasonAsText) {
  const std::string page = toolkit::FailurePage("<script>x()</script> & \"q\"");
  // The ampersand is escaped along with the brackets and quotes, and each comes out escaped only
  // once.
  EXPECT_NE(page.find("&lt;script&gt;x()&lt;/script&gt; &amp; &quot;q&quot;"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find("href"), std::string::npos);  // nothing to try again
  // The address lands inside a quoted attribute. Its own quote has to be escaped, or it would end
  // the attribute and the rest would be read as markup.
  const std::string retry = toolkit::FailurePage("gone", "http://a.test/?x=\"><b>");
  EXPECT_NE(retry.find("href=\"http://a.test/?x=&quot;&gt;&lt;b&gt;\""), std::string::npos);
}

TEST(DialogTemplate, ReadsTheClientTemplates) {
  // One object serves all lookups, so each check below is about the template found last.
  framework::DialogTemplate dialog;
  ASSERT_TRUE(framework::FindDialogTemplate(129, &dialog));
  EXPECT_EQ(dialog.style, WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS);
  EXPECT_EQ(dialog.exStyle, WS_EX_APPWINDOW);
  EXPECT_EQ(dialog.caption, "Dialog");
  EXPECT_EQ(dialog.fontPoints, 8);
  EXPECT_EQ(dialog.unitsRect.Width(), 316);
  ASSERT_TRUE(framework::FindDialogTemplate(107, &dialog));
  // WS_CAPTION is made of two bits, and comparing the masked style with zero shows that neither is
  // set.
  EXPECT_EQ(dialog.style & WS_CAPTION, 0u);
  EXPECT_EQ(dialog.fontName, "宋体");
  // Horizontal dialog units are quarters of the average character width. At 6 pixels a character,
  // 270 units make 405 pixels.
  EXPECT_EQ(dialog.PixelSize().cx, 270 * 6 / 4);
  EXPECT_FALSE(framework::FindDialogTemplate(999, &dialog));
}

TEST(TranslucentDialog, CentresByTheFramedSize) {
  // (1280 - 876) / 2 is 202, and (800 - 579) / 2 is 110.5, rounded down to 110.
  EXPECT_EQ(toolkit::CentredOrigin({0, 0, 1280, 800}, {876, 579}), (framework::CPoint{202, 110}));
  // A dialog one pixel too wide gives -1 / 2, which truncates to 0, so it starts at the left edge.
  // Vertically the area's own top is added: 30 + (700 - 100) / 2 = 330.
  EXPECT_EQ(toolkit::CentredOrigin({0, 30, 1000, 730}, {1001, 100}), (framework::CPoint{0, 330}));
}

TEST(Raster, BlitsCombineChannels) {
  Bitmap target = Solid(1, 1, framework::RGB(0xF0, 0x0F, 0xAA));
  Bitmap source = Solid(1, 1, framework::RGB(0xFF, 0xFF, 0x0F));
  // Exclusive or, channel by channel: F0 with FF gives 0F, 0F with FF gives F0, and AA with 0F
  // gives A5.
  framework::BitBlt(PixelView::Of(target), 0, 0, 1, 1, source, 0, 0, framework::SRCINVERT);
  EXPECT_EQ(framework::GetPixel(PixelView::Of(target), 0, 0), framework::RGB(0x0F, 0xF0, 0xA5));
  // Works on the result of the line before: A5 and 0F leave 05, while the FF channels change
  // nothing.
  framework::BitBlt(PixelView::Of(target), 0, 0, 1, 1, source, 0, 0, framework::SRCAND);
  EXPECT_EQ(framework::GetPixel(PixelView::Of(target), 0, 0), framework::RGB(0x0F, 0xF0, 0x05));
  // The rectangle ends at -2, wholly outside the target, so the pixel keeps its colour.
  framework::BitBlt(PixelView::Of(target), -5, -5, 3, 3, source, 0, 0, framework::SRCCOPY);
  EXPECT_EQ(framework::GetPixel(PixelView::Of(target), 0, 0), framework::RGB(0x0F, 0xF0, 0x05));
}

// Each operation draws only where both buffers are, whatever part of it lies outside: the
// picture of the target is written row by row as '.' (untouched) and '#' (drawn).
TEST(Raster, DrawsOnlyInsideBothBuffers) {
  // As a COLORREF this is 0x030201, with red in the lowest byte. The fills below spell it as a
  // number because their lambdas become plain function pointers and can't capture anything.
  const COLORREF ink = framework::RGB(1, 2, 3);
  Bitmap source = Solid(3, 2, ink);
  struct Case {
    const char* what;
    void (*draw)(const PixelView&, const Bitmap&);
    const char* picture;
  };
  const Case cases[] = {
      {"fill past the right and bottom",
       [](const PixelView& t, const Bitmap&) {
         // Clipped to the 4 by 3 target, this leaves columns 2 and 3 of rows 1 and 2.
         framework::FillRect(t, {2, 1, 9, 9}, 0x030201);
       },
       "...."
       "..##"
       "..##"},
      {"fill from above the left",
       [](const PixelView& t, const Bitmap&) {
         framework::FillRect(t, {-3, -3, 1, 2}, 0x030201);
       },
       "#..."
       "#..."
       "...."},
      {"blit from the left",
       [](const PixelView& t, const Bitmap& s) {
         // Columns -2 and -1 are lost, so only the source's last column lands, in column 0.
         framework::BitBlt(t, -2, 1, 3, 2, s, 0, 0, framework::SRCCOPY);
       },
       "...."
       "#..."
       "#..."},
      {"blit past the source's right",
       [](const PixelView& t, const Bitmap& s) {
         // Four columns are asked for, but from source column 1 only two are left. The others must
         // stay untouched.
         framework::BitBlt(t, 0, 0, 4, 1, s, 1, 0, framework::SRCCOPY);
       },
       "##.."
       "...."
       "...."},
      {"stretch past the right",
       [](const PixelView& t, const Bitmap& s) {
         // Doubled in width, the source would reach column 7. The target ends after column 3, so
         // two columns are drawn.
         framework::StretchBlt(t, 2, 0, 6, 2, s, 0, 0, 3, 2, framework::SRCCOPY);
       },
       "..##"
       "..##"
       "...."},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh target, so no drawing carries over into the next picture.
    Bitmap target = Solid(4, 3, framework::RGB(200, 200, 200));
    c.draw(PixelView::Of(target), source);
    std::string picture;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        picture += framework::GetPixel(PixelView::Of(target), x, y) == ink ? '#' : '.';
    EXPECT_EQ(picture, c.picture) << c.what;
  }
}

}  // namespace
