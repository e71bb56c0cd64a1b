/*
 * Checks the helpers that split tagged text into coloured runs, strip the tags, and print integers
 * with thousands separators. Parsing starts in a base colour, white unless given; a bracketed
 * six-digit hex tag switches colour and [-] goes back to the one outside it. Other bracketed text
 * stays literal for both the parser and the stripper.
 */
#include <gtest/gtest.h>

#include "engine/render/Markup.h"
#include "engine/render/TextFormat.h"

using namespace eng;

namespace {
const Color W{1, 1, 1, 1};
const Color R{1, 0, 0, 1};
const Color G{0, 1, 0, 1};
const Color B{0, 0, 1, 1};
}  // namespace

TEST(Markup, ParsesColourRuns) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"plain", {{W, "plain"}}},
      {"", {}},
      {"a[FF0000]b[-]c", {{W, "a"}, {R, "b"}, {W, "c"}}},
      {"[ff0000]lower case[-]", {{R, "lower case"}}},
      // Nesting: each [-] restores the colour outside it, not the base.
      {"[FF0000]r[00FF00]g[0000FF]b[-]g[-]r[-]w", {{R, "r"}, {G, "g"}, {B, "b"}, {G, "g"}, {R, "r"}, {W, "w"}}},
      // An unclosed colour runs to the end; a stray [-] at the outermost level is consumed.
      {"[-]x[00FF00]y", {{W, "x"}, {G, "y"}}},
      // Brackets that are not markup are text.
      {"[FF00]x", {{W, "[FF00]x"}}},
      {"[GG0000]x", {{W, "[GG0000]x"}}},
      {"[FF00000]x", {{W, "[FF00000]x"}}},
      {"a[b]c[", {{W, "a[b]c["}}},
      {"[--]", {{W, "[--]"}}},
      {"[[FF0000]x", {{W, "["}, {R, "x"}}},
      // Empty runs vanish and same-coloured neighbours join.
      {"[FF0000][-]ab[FFFFFF]cd[-]", {{W, "abcd"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMarkup(c.text), c.runs) << c.text;
}

TEST(Markup, ColourBytesMapToUnitRange) {
  // The hex pairs are 128, 192 and 255, each divided by 255. The tag carries no alpha, so the run
  // comes out opaque.
  const auto runs = ParseMarkup("[80C0FF]x");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].color.r, 128 / 255.0f);
  EXPECT_FLOAT_EQ(runs[0].color.g, 192 / 255.0f);
  EXPECT_FLOAT_EQ(runs[0].color.b, 1.0f);
  EXPECT_FLOAT_EQ(runs[0].color.a, 1.0f);
}

TEST(Markup, BaseColourStartsAndRestores) {
  const Color base{0.5f, 0.5f, 0.5f, 0.25f};
  // The tagged run has alpha 1, not the base's 0.25; the base's alpha returns with [-].
  EXPECT_EQ(ParseMarkup("a[FF0000]b[-]c", base), (std::vector<TextRun>{{base, "a"}, {R, "b"}, {base, "c"}}));
}

TEST(Markup, StripKeepsLiteralBrackets) {
  EXPECT_EQ(StripMarkup("Tip: [FF0000]red[-] + [0000FF]blue[-] [x]"), "Tip: red + blue [x]");
}

TEST(TextFormat, GroupsThousands) {
  struct Case {
    long long value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {-1, "-1"},
      {-999, "-999"},
      {-1234, "-1,234"},
      {-1000000, "-1,000,000"},
      {9223372036854775807LL, "9,223,372,036,854,775,807"},
      {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"},
  };
  // The smallest value has no positive counterpart in long long, so negating it before grouping
  // would overflow; it is written as a subtraction because its bare literal does not fit either.
  for (const Case& c : cases) EXPECT_EQ(FormatGrouped(c.value), c.text) << c.value;
}
