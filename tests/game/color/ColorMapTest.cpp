/*
 * Tests ColorMap's palette lookups, colour arithmetic, match scores and file checks, and
 * ColorDiscovery's name positions. The ShippedPalette tests read data/palette.json afresh each
 * time, while the plain tests use literal colours or small maps built in place. The refusal test
 * starts from the shipped text and damages a fresh copy per case, editing entries by index, so
 * reordering the palette can upset it. Lookups through ColorMap::Instance depend on the scene
 * being run, so those tests open a Scene::Scope first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/core/Scene.h"
#include "game/color/ColorDiscovery.h"
#include "game/color/ColorMap.h"

using eng::Color;
using game::ColorMap;
using game::ColorPair;

namespace {

std::string PalettePath() { return std::string(TUFTON_SOURCE_DIR) + "/data/palette.json"; }

// A file that cannot be opened yields an empty string here, and the JSON parse in the refusal test
// then throws on it.
std::string PaletteText() {
  std::ifstream in(PalettePath());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ShippedPalette : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    map = ColorMap::LoadFile(PalettePath(), error);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use map
    // without a null check.
    ASSERT_NE(map, nullptr) << error;
  }
  // Returns a reference into the map, not a copy, so callers can compare its address with what a
  // lookup returns. For a missing name the test fails but goes on, and the static empty pair keeps
  // the returned reference valid.
  const ColorPair& Named(const char* name) {
    const ColorPair* p = map->FindColorPairByName(name);
    EXPECT_NE(p, nullptr) << name;
    static const ColorPair none;
    return p ? *p : none;
  }
  std::unique_ptr<ColorMap> map;
};

}  // namespace

TEST_F(ShippedPalette, HoldsTheGamesColoursOnAllLevels) {
  ASSERT_EQ(map->colorPairs.size(), 27u);
  std::set<std::string> names;
  // Three levels on three channels give 3 x 3 x 3 = 27 inputs, so 27 distinct entries fill every
  // combination. Floats work as set keys because 0, 0.5 and 1 are exact in binary.
  std::set<std::tuple<float, float, float>> inputs;
  for (const auto& p : map->colorPairs) {
    names.insert(p.name);
    inputs.insert({p.input.r, p.input.g, p.input.b});
    EXPECT_EQ(p.input.a, 1.0f) << p.name;
    EXPECT_EQ(p.RenderColor().a, 1.0f) << p.name;
  }
  EXPECT_EQ(names, std::set<std::string>(game::colorDiscoveryTutorial.begin(), game::colorDiscoveryTutorial.end()));
  EXPECT_EQ(inputs.size(), 27u);

  // The colour readout finds the single components by name and shows them as they are.
  const std::pair<const char*, Color> singles[] = {{"Red", {1, 0, 0}},        {"Green", {0, 1, 0}},
                                                   {"Blue", {0, 0, 1}},       {"Dark Red", {0.5f, 0, 0}},
                                                   {"Dark Green", {0, 0.5f, 0}}, {"Dark Blue", {0, 0, 0.5f}}};
  for (const auto& [name, input] : singles) {
    EXPECT_TRUE(ColorMap::ColorEqualityRGB(Named(name).input, input)) << name;
    EXPECT_FALSE(Named(name).separateRender) << name;
  }
  // Black must stay visible against dark shadows.
  EXPECT_GT(ColorMap::ColorMaxRGB(Named("Black").RenderColor()), 0.15f);
}

TEST_F(ShippedPalette, NoTwoDrawnColoursMatchEachOther) {
  // Starting k past i takes each pair once, 27 x 26 / 2 = 351 comparisons, and never a colour with
  // itself.
  for (size_t i = 0; i < map->colorPairs.size(); ++i)
    for (size_t k = i + 1; k < map->colorPairs.size(); ++k) {
      const ColorPair &a = map->colorPairs[i], &b = map->colorPairs[k];
      EXPECT_LT(ColorMap::GetColorMatchPercent(a.RenderColor(), b.RenderColor()), ColorMap::colorPctMax)
          << a.name << " and " << b.name;
    }
}

TEST_F(ShippedPalette, LookupsAndFallbacks) {
  // Valid indices are 0 to 26. One step outside at either end falls back to Red.
  EXPECT_EQ(map->GetColorPairAtIndex(-1).name, "Red");
  EXPECT_EQ(map->GetColorPairAtIndex(27).name, "Red");
  EXPECT_EQ(map->GetColorPairAtIndex(26).name, map->colorPairs[26].name);

  const ColorPair& yellow = Named("Yellow");
  ASSERT_TRUE(yellow.separateRender);
  // Comparing pointers shows that the lookup returns the palette's own entry, which IndexOf below
  // relies on to work out a position.
  EXPECT_EQ(map->FindColorPairByRenderColor(yellow.render.WithAlpha(0.7f)), &yellow);  // alpha ignored
  EXPECT_EQ(map->FindColorPairByRenderColor(yellow.input), nullptr);  // drawn otherwise
  EXPECT_EQ(map->FindColorPairByInputColor(Color(1, 1, 0, 0.2f)), &yellow);
  EXPECT_EQ(map->GetRenderColor(Color(1, 1, 0, 1)), yellow.render);
  EXPECT_EQ(map->GetRenderColor(Color(0.3f, 0, 0, 0.5f)), Color(0.3f, 0, 0, 0.5f));  // mid-fade: unchanged
  EXPECT_EQ(map->FindColorPairByName("red"), nullptr);  // case-sensitive
  // Fixes Yellow as the seventh entry. The refusal cases lean on this too: giving entry 7 the
  // input (1, 1, 0) is a duplicate because entry 6 already has it.
  EXPECT_EQ(map->IndexOf(&yellow), 6);
  EXPECT_EQ(map->IndexOf(nullptr), -1);
}

TEST_F(ShippedPalette, FormulaTexts) {
  auto darkRed = ColorMap::GetFormulaForColor(Named("Dark Red"));
  EXPECT_EQ(darkRed.formula, "[7f0000]DARK RED[-] = [FF0000][AAAAAA]DARK[-] RED[-]");
  EXPECT_EQ(darkRed.componentsUsed, 1);

  const ColorPair& black = Named("Black");
  auto blackFormula = ColorMap::GetFormulaForColor(black);
  // Black has no lit component, so nothing follows the equals sign. The hex is computed, not
  // written out, so Black's render colour can be retuned without touching this test.
  EXPECT_EQ(blackFormula.formula, "[" + ColorMap::ColorToRGBHex(black.RenderColor()) + "]BLACK[-] = ");
  EXPECT_EQ(blackFormula.componentsUsed, 0);

  // Render and input differ on purpose: the left side's hex comes from render (0.55 x 255 =
  // 140.25, cut to 8c; 0.1 x 255 = 25.5, cut to 19), while the words on the right come from input,
  // where 1 reads BRIGHT and 0.5 DARK.
  ColorPair orange{{1, 0.5f, 0, 1}, true, {1, 0.55f, 0.1f, 1}, "Orange"};
  auto mix = ColorMap::GetFormulaForColor(orange);
  EXPECT_EQ(mix.formula,
            "[ff8c19]ORANGE[-] = [FF0000][FFFFFF]BRIGHT[-] RED[-] + [00FF00][AAAAAA]DARK[-] GREEN[-]");
  EXPECT_EQ(mix.componentsUsed, 2);
}

TEST(ColorMap, RoundingToTheThreeLevels) {
  const std::pair<float, float> cases[] = {{0, 0},      {0.2499f, 0}, {0.25f, 0.5f}, {0.5f, 0.5f},
                                           {0.75f, 0.5f}, {0.7501f, 1}, {1, 1},        {-0.2f, 0}};
  // Both edges, 0.25 and 0.75, belong to the middle level. They are exact in binary, so the cases
  // sit right on the boundary.
  for (auto [in, out] : cases) EXPECT_EQ(ColorMap::RoundToHalf(in), out) << in;
  EXPECT_EQ(ColorMap::RoundRGBToHalf(Color(0.3f, 0.8f, 0.1f, 0.4f)), Color(0.5f, 1, 0, 0.4f));
}

TEST(ColorMap, HexTruncatesAndIsLowercase) {
  EXPECT_EQ(ColorMap::ColorToRGBHex(Color(0.5f, 0.5f, 1, 0)), "7f7fff");
  // 0.999 x 255 = 254.7 is cut to 254, fe; rounding would give ff. Likewise 0.0039 x 255 = 0.99
  // becomes 00 and 0.0040 x 255 = 1.02 becomes 01.
  EXPECT_EQ(ColorMap::ColorToRGBHex(Color(1, 0, 0.999f)), "ff00fe");
  EXPECT_EQ(ColorMap::ColorToRGBHex(Color(0.0039f, 0.0040f, 0)), "000100");
}

TEST(ColorMap, ColourFunctions) {
  const Color a(0, 0.5f, 1, 0.2f), b(1, 0, 1, 1);
  EXPECT_EQ(ColorMap::ColorMaxRGB(Color(0.2f, 0.7f, 0.5f, 9)), 0.7f);
  EXPECT_TRUE(ColorMap::ColorEqualityRGB(Color(1, 0.5f, 0, 0), Color(1, 0.5f, 0, 1)));
  EXPECT_EQ(ColorMap::ColorEqualityRGBCount(a, b), 1);
  EXPECT_EQ(ColorMap::ColorNonBlackRGBCount(a), 2);
  EXPECT_EQ(ColorMap::ColorFullRGBCount(a), 1);
  // r: a is 0; g: a lit, b dark (no); b: both lit.
  EXPECT_EQ(ColorMap::ColorPositiveMixRGBCount(a, b), 2);
  // Red is lit in the first colour and dark in the second, so it does not count; green and blue
  // are 0 in the first, so both do.
  EXPECT_EQ(ColorMap::ColorPositiveMixRGBCount(Color(0.5f, 0, 0), Color(0, 0, 0)), 2);
  // Channels stop at 0 instead of going negative: 0.5 - 1 and 0 - 0.5 both give 0. The result's
  // alpha is 1, not the first colour's 0.3.
  EXPECT_EQ(ColorMap::ColorSubtract(Color(1, 0.5f, 0, 0.3f), Color(0.5f, 1, 0.5f, 1)), Color(0.5f, 0, 0, 1));
}

TEST(ColorMap, ColourMatchThreshold) {
  const Color red(1, 0, 0);
  EXPECT_EQ(ColorMap::GetColorMatchPercent(red, red.WithAlpha(0)), 1.0f);
  EXPECT_NEAR(ColorMap::GetColorMatchPercent(red, Color(0.5f, 0, 0)), (1 - 0.5f / 3) * 0.5f, 1e-6f);
  // The score is not continuous: somewhere between red levels 0.92 and 0.925 it jumps to exactly
  // 1, so a near match counts as a full one.
  EXPECT_EQ(ColorMap::GetColorMatchPercent(red, Color(0.925f, 0, 0)), 1.0f);  // p about 0.901
  EXPECT_LT(ColorMap::GetColorMatchPercent(red, Color(0.92f, 0, 0)), 1.0f);   // p about 0.894
  // Damage does not follow the score: this pair scores about 0.417 above, yet deals nothing.
  EXPECT_EQ(ColorMap::CalculateDamageFrom(red, Color(0.5f, 0, 0)), 0.0f);
  EXPECT_EQ(ColorMap::CalculateDamageFrom(red, red), 1.0f);
}

TEST(ColorMap, FixupAlphasSnapsInputsAndMakesRenderOpaque) {
  ColorMap m({ColorPair{{0.3f, 0.8f, 0.1f, 0.2f}, true, {0.2f, 0.4f, 0.6f, 0.4f}, "Odd"}});
  m.FixupAlphas();
  // Input is snapped to the levels, 0.3 to 0.5, 0.8 to 1 and 0.1 to 0, while render keeps its
  // channels and changes only in alpha.
  EXPECT_EQ(m.colorPairs[0].input, Color(0.5f, 1, 0, 1));
  EXPECT_EQ(m.colorPairs[0].render, Color(0.2f, 0.4f, 0.6f, 1));
}

// Making a palette puts it in no scene's hands: each scene plays with the one it was given,
// and the shared lookups answer for the scene being run.
TEST(ColorMap, EachScenePlaysWithThePaletteItWasGivenAndAnEmptyOneStillAnswers) {
  eng::Scene a, b;
  ColorMap first, second;
  {
    eng::Scene::Scope inA(&a);
    EXPECT_EQ(ColorMap::Instance(), nullptr);
    ColorMap::Use(a, &first);
    ColorMap made;
    EXPECT_EQ(ColorMap::Instance(), &first) << "a palette made later does not take over";
  }
  ColorMap::Use(b, &second);
  struct Case {
    eng::Scene* scene;
    ColorMap* expected;
  } cases[] = {{&a, &first}, {&b, &second}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    // The scope lasts for one turn of the loop. With no scene running, Instance has no palette to
    // answer with and gives null.
    eng::Scene::Scope running(c.scene);
    EXPECT_EQ(ColorMap::Instance(), c.expected);
  }
  // An empty map has no Red to fall back on, so the index lookup answers with a placeholder pair
  // instead of failing.
  EXPECT_EQ(second.GetColorPairAtIndex(0).name, "<UnknownColor>");
  EXPECT_EQ(second.FindColorPairByName("Red"), nullptr);
}

TEST(ColorMap, BrokenPaletteFilesAreRefusedWithThePlace) {
  const nlohmann::json good = nlohmann::json::parse(PaletteText());
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* expected;
  };
  // Each expected text is the start of the message after the file name: the path to the offending
  // value, in some cases with the reason.
  const Case cases[] = {
      {"an entry missing", [](auto& j) { j["colorPairs"].erase(3); }, "/colorPairs: expected 27"},
      {"unknown name", [](auto& j) { j["colorPairs"][4]["name"] = "Teal"; }, "/colorPairs/4/name: \"Teal\""},
      {"name twice", [](auto& j) { j["colorPairs"][5]["name"] = "Red"; }, "/colorPairs/5/name"},
      {"off-level input", [](auto& j) { j["colorPairs"][3]["input"] = {0.3, 0, 0}; }, "/colorPairs/3/input"},
      {"input twice", [](auto& j) { j["colorPairs"][7]["input"] = {1, 1, 0}; }, "/colorPairs/7/input"},
      {"single moved",
       [](auto& j) {
         // Entry 0 takes pure green and entry 1 pure red, so the two do not clash with each other
         // and the refusal comes from the rule tying the name Red to its input.
         j["colorPairs"][0]["input"] = {0, 1, 0};
         j["colorPairs"][1]["input"] = {1, 0, 0};
       },
       "/colorPairs/0/input: \"Red\" must have the input"},
      {"drawn like Red", [](auto& j) { j["colorPairs"][15]["render"] = "#FF0A00"; }, "/colorPairs/15/render: \"Orange\""},
      {"bad hex", [](auto& j) { j["colorPairs"][6]["render"] = "#GG0000"; }, "/colorPairs/6/render"},
      {"render out of range", [](auto& j) { j["colorPairs"][6]["render"] = {1.5, 1, 0}; }, "/colorPairs/6/render/0"},
      {"unknown field", [](auto& j) { j["colorPairs"][2]["colour"] = 1; }, "/colorPairs/2/colour"},
      {"separate without render", [](auto& j) { j["colorPairs"][2]["separateRender"] = true; }, "/colorPairs/2/separateRender"},
      {"no list", [](auto& j) { j.erase("colorPairs"); }, "/colorPairs"},
  };
  // A refused file leaves the scene playing with what it had.
  eng::Scene scene;
  eng::Scene::Scope running(&scene);
  ColorMap previous;
  ColorMap::Use(scene, &previous);
  for (const auto& tc : cases) {
    nlohmann::json doc = good;
    tc.edit(doc);
    std::string error;
    EXPECT_EQ(ColorMap::LoadText(doc.dump(), "palette.json", error), nullptr) << tc.what;
    EXPECT_NE(error.find(std::string("palette.json: ") + tc.expected), std::string::npos) << tc.what << ": " << error;
    EXPECT_EQ(ColorMap::Instance(), &previous) << tc.what;
  }
  std::string error;
  // The text breaks off inside the list, so it fails as JSON before any palette rule applies and
  // the message has no path into the document.
  EXPECT_EQ(ColorMap::LoadText("{\"colorPairs\": [", "palette.json", error), nullptr);
  EXPECT_NE(error.find("palette.json: malformed JSON"), std::string::npos) << error;
  EXPECT_EQ(ColorMap::LoadFile("/nonexistent/palette.json", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/palette.json"), std::string::npos) << error;
  EXPECT_EQ(ColorMap::Instance(), &previous);
}

TEST(ColorDiscovery, PositionsOfNames) {
  EXPECT_EQ(game::GetColorDiscoveryPosition("Red"), 0);
  EXPECT_EQ(game::GetColorDiscoveryPosition("Black"), 12);
  EXPECT_EQ(game::GetColorDiscoveryPosition("Spring Green"), 26);
  // Names must match in case as well; whatever is not in the list gives -1.
  EXPECT_EQ(game::GetColorDiscoveryPosition("red"), -1);
  EXPECT_EQ(game::GetColorDiscoveryPosition(""), -1);
}
