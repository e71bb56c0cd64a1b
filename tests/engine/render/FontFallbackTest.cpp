#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "tests/support/LogCapture.h"

using namespace eng;

namespace {

// The chain a test sets is put back afterwards, so later tests see the real one.
struct FontFallback : ::testing::Test {
  std::vector<std::string> saved = Font::FallbackPaths();
  TextureStore store;
  void TearDown() override { Font::SetFallbackPaths(saved); }
  // The glyph DejaVu draws for what it cannot: the replacement mark.
  static bool SameAs(const Font::Glyph& a, const Font::Glyph& b) {
    return a.hasBitmap == b.hasBitmap && a.atlasX == b.atlasX && a.atlasY == b.atlasY;
  }
};

}  // namespace

TEST_F(FontFallback, LettersDejaVuLacksComeFromTheNextFaceThatHasThem) {
  std::unique_ptr<Font> font = Font::Open(Font::DefaultPath(), 32, store);
  ASSERT_TRUE(font);
  const Font::Glyph mark = font->GetGlyph(0xFFFD);
  struct Case {
    const char* what;
    char32_t cp;
  };
  const Case cases[] = {{"Han", U'羊'}, {"Hiragana", U'ひ'}, {"Hangul", U'양'}, {"Devanagari", U'क'},
                        {"emoji", U'\U0001F411'}, {"Latin from the primary", U'A'}};
  for (const Case& c : cases) {
    const Font::Glyph& g = font->GetGlyph(c.cp);
    EXPECT_TRUE(g.hasBitmap) << c.what;
    EXPECT_FALSE(SameAs(g, mark)) << c.what << " drew as the replacement mark";
    EXPECT_GT(g.advance, 0) << c.what;
    // Sits on the line with the primary's letters, not above or below it.
    EXPECT_GE(g.offsetTop, 0) << c.what;
    EXPECT_LE(g.offsetTop + g.h, font->Height() + font->Height() / 4) << c.what;
  }
  // What no face has still draws as the mark.
  EXPECT_TRUE(SameAs(font->GetGlyph(0x10FFFD), mark));
}

TEST_F(FontFallback, MissingFacesAreReportedOnceAndTheTextStillDraws) {
  Font::SetFallbackPaths({"/nonexistent/Fallback.ttf"});
  LogCapture log;
  for (int size : {20, 30}) {
    std::unique_ptr<Font> font = Font::Open(Font::DefaultPath(), size, store);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->GetGlyph(U'羊').hasBitmap) << "the replacement mark is drawn";
    EXPECT_TRUE(font->GetGlyph(U'A').hasBitmap);
  }
  EXPECT_EQ(log.Count("/nonexistent/Fallback.ttf"), 1);
}

// Two fonts of one face and size on one store (two scenes, as when a replay is watched over
// the game) keep atlases of their own: closing one leaves the other's glyphs drawn.
TEST_F(FontFallback, TwoFontsOfOneSizeOnOneStoreKeepTheirOwnAtlases) {
  std::unique_ptr<Font> first = Font::Open(Font::DefaultPath(), 20, store);
  ASSERT_TRUE(first);
  const Font::Glyph a = first->GetGlyph(U'R');
  ASSERT_TRUE(a.hasBitmap);
  {
    std::unique_ptr<Font> second = Font::Open(Font::DefaultPath(), 20, store);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->GetGlyph(U'%').hasBitmap);
    EXPECT_NE(second->Atlas().index, first->Atlas().index);
  }
  EXPECT_TRUE(store.IsValid(first->Atlas()));
  EXPECT_EQ(store.Size(first->Atlas()).w, first->AtlasSize().w);
  ASSERT_NE(store.Get(first->Atlas()), nullptr);
}
