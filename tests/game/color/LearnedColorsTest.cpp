/*
 * Tests how learned colours are stored in Settings, as "HasSeenColor" plus the colour's name, and
 * how LearnedColors reads them against the palette of the current scene. Both are shared state
 * rather than arguments, so SetUp opens an empty store and gives the scene its palette before a
 * test calls anything.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/core/Random.h"
#include "engine/store/Settings.h"
#include "game/color/ColorMap.h"
#include "engine/core/Scene.h"
#include "game/color/LearnedColors.h"

using eng::Settings;
using game::ColorMap;
using game::LearnedColors;

namespace fs = std::filesystem;

namespace {

class LearnedColorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests running in parallel from sharing a database.
    file = fs::temp_directory_path() / ("tufton-learned-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    fs::remove(file);
    Settings::Open(file.string());
    Settings::DeleteAll();
    std::string error;
    palette = ColorMap::LoadFile(std::string(TUFTON_SOURCE_DIR) + "/data/palette.json", error);
    ASSERT_NE(palette, nullptr) << error;
    scene.MakeCurrent();
    ColorMap::Use(scene, palette.get());
  }
  void TearDown() override {
    // Clearing and saving come before the file is removed, so no pending value is left in the
    // shared Settings for the next test.
    Settings::DeleteAll();
    Settings::Save();
    fs::remove(file);
  }
  void LearnAll() {
    for (const auto& p : palette->colorPairs) Settings::SetInt("HasSeenColor" + p.name, 1);
  }
  fs::path file;
  std::unique_ptr<ColorMap> palette;
  eng::Scene scene;  // the palette is the one this scene plays with
};

}  // namespace

TEST_F(LearnedColorsTest, AllLearnedOnlyWithAStoredOneForEveryName) {
  EXPECT_FALSE(LearnedColors::HasLearnedAllColors());
  LearnAll();
  EXPECT_TRUE(LearnedColors::HasLearnedAllColors());

  // Only a stored 1 counts as learned; another non-zero value such as 2 does not.
  Settings::SetInt("HasSeenColorSky Blue", 2);
  EXPECT_FALSE(LearnedColors::HasLearnedColor("Sky Blue"));
  EXPECT_FALSE(LearnedColors::HasLearnedAllColors());

  Settings::SetInt("HasSeenColorSky Blue", 1);
  Settings::DeleteKey("HasSeenColorRed");
  EXPECT_FALSE(LearnedColors::HasLearnedAllColors());
}

TEST_F(LearnedColorsTest, NoPaletteMeansNothingLearned) {
  // With every flag set, the answers below can only come from the missing palette.
  LearnAll();
  ColorMap::Use(scene, nullptr);
  EXPECT_FALSE(LearnedColors::HasLearnedAllColors());
  EXPECT_EQ(LearnedColors::GetRandomUnlockedColorPair(), nullptr);
  const std::vector<int> indices{0};
  EXPECT_TRUE(LearnedColors::RecordLearnedColors(&indices));  // nothing to mark, nothing breaks
}

TEST_F(LearnedColorsTest, RecordsValidIndicesAndSaves) {
  // Valid indices are 0 to 26, so -1, 27 and 100 are skipped without failing the call, leaving two
  // learned colours.
  const std::vector<int> indices{0, -1, 27, 5, 100};
  EXPECT_TRUE(LearnedColors::RecordLearnedColors(&indices));
  EXPECT_FALSE(Settings::IsDirty());

  // What was saved is what a fresh start reads.
  Settings::Open(file.string());
  int learned = 0;
  for (const auto& p : palette->colorPairs) learned += LearnedColors::HasLearnedColor(p.name);
  EXPECT_EQ(learned, 2);
  EXPECT_TRUE(LearnedColors::HasLearnedColor(palette->colorPairs[0].name));
  EXPECT_TRUE(LearnedColors::HasLearnedColor(palette->colorPairs[5].name));

  EXPECT_FALSE(LearnedColors::RecordLearnedColors(nullptr));
}

TEST_F(LearnedColorsTest, RandomUnlockedPicksOnlyLearnedOnes) {
  EXPECT_EQ(LearnedColors::GetRandomUnlockedColorPair(), nullptr);

  Settings::SetInt("HasSeenColorCyan", 1);
  Settings::SetInt("HasSeenColorBlack", 1);
  Settings::SetInt("HasSeenColorGray", 2);
  // A fixed seed makes the draws repeatable. An even choice gives each colour about 200 of 400, so
  // 100 leaves a wide margin.
  eng::Random::Seed(3);
  std::map<std::string, int> seen;
  for (int i = 0; i < 400; ++i) {
    const game::ColorPair* p = LearnedColors::GetRandomUnlockedColorPair();
    ASSERT_NE(p, nullptr);
    ++seen[p->name];
  }
  // Must come before the lookups by name, since operator[] would add a missing colour to the map.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_GT(seen["Cyan"], 100);
  EXPECT_GT(seen["Black"], 100);
}
