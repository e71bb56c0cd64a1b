#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempPath.h"

using namespace eng;

namespace {

struct TextLayoutTest : ::testing::Test {
  TextureStore store;
  // Declared after the store because opening the font needs it, and so destroyed before it.
  std::unique_ptr<Font> font = Font::Open(Font::DefaultPath(), 32, store);
  // A fatal failure in SetUp skips the test body, which would otherwise dereference a null font.
  void SetUp() override { ASSERT_TRUE(font) << "DejaVu Sans is missing"; }
  int Advance(char32_t c) { return font->GetGlyph(c).advance; }
};

}  // namespace

TEST_F(TextLayoutTest, MeasuresAdvancesKerningAndLines) {
  EXPECT_EQ(TextLayout::Measure(*font, "").x, 0);
  // Empty text has no width but is still one line high.
  EXPECT_EQ(TextLayout::Measure(*font, "").y, font->Height());
  const Vec2 hi = TextLayout::Measure(*font, "Hi");
  EXPECT_EQ(hi.x, Advance('H') + Advance('i') + font->Kerning('H', 'i'));
  EXPECT_EQ(hi.y, font->Height());
  // DejaVu kerns "AV" together: the pair is narrower than its two advances.
  ASSERT_LT(font->Kerning('A', 'V'), 0);
  EXPECT_EQ(TextLayout::Measure(*font, "AV").x, Advance('A') + Advance('V') + font->Kerning('A', 'V'));
  // Widest line by the number of lines; markup takes no room unless it is drawn.
  const Vec2 two = TextLayout::Measure(*font, "Hi\n[FF0000]Hello[-]");
  EXPECT_EQ(two.x, TextLayout::Measure(*font, "Hello").x);
  // The first line contributes the line spacing and the last one its glyph height, so n lines take
  // (n - 1) * LineHeight + Height.
  EXPECT_EQ(two.y, font->LineHeight() + font->Height());
  // With the last argument false, the tag is measured as ordinary characters.
  EXPECT_GT(TextLayout::Measure(*font, "[FF0000]", false).x, 0);
}

TEST_F(TextLayoutTest, AlignsEachLineAroundTheAnchor) {
  struct Case {
    HAlign h;
    VAlign v;
    float left, top;  // of the first line's box relative to the anchor, for a line `w` wide, block `bh` high
  };
  const char* text = "Hello\nHi";
  // Whole pixels, so that the halves in the table use integer division: a width of 75 centres at
  // -37, not -37.5.
  const int w = static_cast<int>(TextLayout::Measure(*font, "Hello").x);
  const int bh = static_cast<int>(TextLayout::Measure(*font, text).y);
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, 0, 0},
      {HAlign::Center, VAlign::Middle, static_cast<float>(-(w / 2)), static_cast<float>(bh / 2)},
      {HAlign::Right, VAlign::Bottom, static_cast<float>(-w), static_cast<float>(bh)},
  };
  // The default options align left and top, which is why the first case expects no shift.
  // Subtracting this layout also cancels the glyph's own offset inside its line.
  TextLayout base;
  base.Build(*font, text);
  for (const Case& c : cases) {
    TextLayout layout;
    TextLayout::Options o;
    o.hAlign = c.h;
    o.vAlign = c.v;
    layout.Build(*font, text, o);
    ASSERT_EQ(layout.Quads().size(), base.Quads().size());
    EXPECT_EQ(layout.LineCount(), 2);
    // The first glyph of the first line moves by exactly the alignment offset.
    EXPECT_FLOAT_EQ(layout.Quads()[0].rect.x - base.Quads()[0].rect.x, c.left);
    EXPECT_FLOAT_EQ(layout.Quads()[0].rect.y - base.Quads()[0].rect.y, c.top);
  }
  // Top-aligned text hangs below the anchor and the second line sits one line lower.
  const GlyphQuad& firstH = base.Quads()[0];
  // "Hello" fills quads 0 to 4 and the line break makes none, so quad 5 is the H of "Hi".
  // Comparing the same letter leaves just the line spacing as the difference.
  const GlyphQuad& secondH = base.Quads()[5];
  EXPECT_LE(firstH.rect.y + firstH.rect.h, 0);
  EXPECT_GE(firstH.rect.y, -font->Height());
  EXPECT_FLOAT_EQ(firstH.rect.y - secondH.rect.y, static_cast<float>(font->LineHeight()));
}

TEST_F(TextLayoutTest, GlyphColoursMultiplyMarkupByTheLabelColour) {
  TextLayout layout;
  TextLayout::Options o;
  o.color = Color{0.5f, 1, 1, 0.5f};
  // Tags nest: [-] returns to the colour before it, so d is red again and e is plain. For c, green
  // (0, 1, 0) times the label's (0.5, 1, 1) gives (0, 1, 0), with the label's alpha of 0.5. "[x]"
  // is no colour tag and is drawn as text.
  layout.Build(*font, "a[FF0000]b[00FF00]c[-]d[-]e [x]", o);
  const std::vector<Color> want = {
      {0.5f, 1, 1, 0.5f}, {0.5f, 0, 0, 0.5f}, {0, 1, 0, 0.5f}, {0.5f, 0, 0, 0.5f}, {0.5f, 1, 1, 0.5f},
      {0.5f, 1, 1, 0.5f}, {0.5f, 1, 1, 0.5f}, {0.5f, 1, 1, 0.5f}};  // a b c d e [ x ]  (the space has no quad)
  ASSERT_EQ(layout.Quads().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(layout.Quads()[i].color, want[i]) << i;
}

TEST_F(TextLayoutTest, DrawsOneBatchOfQuadsFromTheAtlas) {
  TextLayout layout;
  layout.Build(*font, "Score 1,234");
  DrawList list;
  layout.Draw(list, Vec2{100, 200}, 2.0f);
  ASSERT_EQ(list.CommandCount(), 1u);
  EXPECT_EQ(list.Commands()[0].texture, font->Atlas());
  EXPECT_EQ(list.VertexCount(), layout.Quads().size() * 4);
  const GlyphQuad& q = layout.Quads()[0];
  EXPECT_FLOAT_EQ(list.Vertices()[0].pos.x, 100 + q.rect.x * 2);
  // Scaling applies to the quad's offset before the anchor is added. Vertex 0 is on the left edge
  // and vertex 2 on the top edge.
  EXPECT_FLOAT_EQ(list.Vertices()[2].pos.y, 200 + (q.rect.y + q.rect.h) * 2);
  // The atlas holds white glyphs: colour comes from the vertices.
  const Image* atlas = store.Get(font->Atlas());
  ASSERT_NE(atlas, nullptr);
  const Font::Glyph& s = font->GetGlyph('S');
  bool inked = false;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const uint8_t* p = &atlas->rgba[(static_cast<size_t>(s.atlasY + y) * atlas->width + s.atlasX + x) * 4];
      // The bitwise AND is 255 just when red, green and blue are all 255. This holds for clear
      // pixels too; the glyph's shape is in alpha.
      EXPECT_EQ(p[0] & p[1] & p[2], 255);
      inked |= p[3] == 255;
    }
  EXPECT_TRUE(inked);
}

TEST_F(TextLayoutTest, UnknownAndMalformedCharactersStillDraw) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), U"a\u00E9\u20AC");
  // The literal is split because b is a hex digit and would join the \xFF escape. Each undecodable
  // byte gives one U+FFFD, so the cut-off pair E2 82 gives two.
  EXPECT_EQ(DecodeUtf8("\xFF" "b\xE2\x82"), U"\uFFFD" "b\uFFFD\uFFFD");
  TextLayout layout;
  layout.Build(*font, "\xFF");
  EXPECT_EQ(layout.Quads().size(), 1u);
}

TEST(Font, UnusableFilesAreReportedByName) {
  const std::string notAFont = TestTempPath("not-a-font.ttf").string();
  std::ofstream(notAFont) << "plain text";
  struct Case {
    std::string path;
    int size;
    std::string message;
  } cases[] = {
      {"/no/such/DejaVuSans.ttf", 20, "Font:Open: cannot find the font file '/no/such/DejaVuSans.ttf'"},
      {notAFont, 20, "Font:Open: '" + notAFont + "' cannot be read as a font"},
      {Font::DefaultPath(), 0, "unusable pixel size 0"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    TextureStore store;
    EXPECT_EQ(Font::Open(c.path, c.size, store), nullptr) << c.path;
    EXPECT_TRUE(log.Contains(c.message)) << (log.lines.empty() ? "(nothing logged)" : log.lines[0]);
    EXPECT_EQ(store.Count(), 0u);
  }
  std::filesystem::remove(notAFont);
}

// Measuring never draws a glyph: a run without a screen has fonts but no atlas. Once text
// is drawn, the atlas holds exactly what it would had every measured glyph been drawn
// at once, in the same places.
TEST_F(TextLayoutTest, MeasuringDrawsNothingAndDrawingLaterPlacesGlyphsAsAtOnce) {
  const char* texts[] = {"Héllo wörld", "Σ ≠ 雪 \xF0\x9F\x90\x91", "plain ASCII", "\xEF\xBF\xBF?"};
  TextureStore lazyStore, eagerStore;
  auto lazy = Font::Open(Font::DefaultPath(), 20, lazyStore);
  auto eager = Font::Open(Font::DefaultPath(), 20, eagerStore);
  ASSERT_TRUE(lazy && eager);
  EXPECT_EQ(lazyStore.Count(), 0u);
  for (const char* t : texts) {
    TextLayout drawn;
    drawn.Build(*eager, t);
    EXPECT_EQ(TextLayout::Measure(*lazy, t), drawn.Size()) << t;
    for (char32_t c : DecodeUtf8(t)) EXPECT_EQ(lazy->Advance(c), eager->GetGlyph(c).advance) << t;
  }
  EXPECT_FALSE(lazy->HasAtlas());
  EXPECT_EQ(lazyStore.Count(), 0u);
  for (const char* t : texts) {
    TextLayout a, b;
    a.Build(*lazy, t);
    b.Build(*eager, t);
    ASSERT_EQ(a.Quads().size(), b.Quads().size()) << t;
    for (size_t i = 0; i < a.Quads().size(); ++i) {
      const Rect &ra = a.Quads()[i].rect, &rb = b.Quads()[i].rect;
      EXPECT_TRUE(ra.x == rb.x && ra.y == rb.y && ra.w == rb.w && ra.h == rb.h) << t << " glyph " << i;
      EXPECT_EQ(a.Quads()[i].uvTopLeft, b.Quads()[i].uvTopLeft) << t << " glyph " << i;
    }
  }
  EXPECT_EQ(lazyStore.Get(lazy->Atlas())->rgba, eagerStore.Get(eager->Atlas())->rgba);
}
