/*
 * Checks what encounters and their waves report about colours and enemy numbers. A wave carries
 * both fixed and randomized data, and its type decides which of the two answers. An encounter
 * merges the colour lists of its waves and adds up their counts. Random picks are drawn from the
 * enabled entries of the colour table.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/spawning/Encounter.h"

using game::Encounter;
using game::FixedEnemy;
using game::Wave;
using game::WaveType;

namespace {

Wave FixedWave(std::initializer_list<int> colors) {
  Wave w;
  w.type = WaveType::Fixed;
  for (int c : colors) {
    FixedEnemy e;
    e.colorPairIndex = c;
    w.fixedData.enemies.push_back(e);
  }
  return w;
}

Wave RandomWave(int count, std::vector<game::EnabledColor> table) {
  Wave w;
  w.type = WaveType::Randomized;
  w.randomizedData.spawnCount = count;
  w.randomizedData.colorTable = std::move(table);
  return w;
}

}  // namespace

TEST(Encounter, ColorListIsFirstAppearanceAcrossWavesAndCountSumsSelectedData) {
  Encounter e;
  e.waves.push_back(FixedWave({3, 1, 3}));
  e.waves.push_back(RandomWave(4, {{true, 1}, {false, 9}, {true, 5}}));
  // The fixed wave gives 3 and 1, its second 3 being a repeat. The table adds only 5, as 1 is
  // already listed and 9 is disabled. The count is 3 + 4 = 7.
  EXPECT_EQ(e.GetColorList(), (std::vector<int>{3, 1, 5}));
  EXPECT_EQ(e.GetEnemyCount(), 7);

  // Only the record `type` selects counts: a fixed wave's untouched randomized data is ignored,
  // and flipping the type flips which record answers.
  Wave both = FixedWave({2, 2});
  both.randomizedData = RandomWave(10, {{true, 8}}).randomizedData;
  EXPECT_EQ(both.GetData().GetEnemyCount(), 2);
  EXPECT_EQ(both.GetColorList(), (std::vector<int>{2}));
  both.type = WaveType::Randomized;
  EXPECT_EQ(both.GetData().GetEnemyCount(), 10);
  EXPECT_EQ(both.GetColorList(), (std::vector<int>{8}));
}

TEST(Encounter, FixedColorListLeavesOutLayersAndRandomizedKeepsDuplicates) {
  Wave fixed = FixedWave({4});
  fixed.fixedData.enemies[0].extraColorPairs = {7, 8};
  EXPECT_EQ(fixed.GetColorList(), (std::vector<int>{4}));

  Wave random = RandomWave(1, {{true, 2}, {true, 2}, {false, 6}, {true, 0}});
  // A single wave keeps its repeats; they are removed only when the encounter merges its waves.
  EXPECT_EQ(random.GetColorList(), (std::vector<int>{2, 2, 0}));
}

TEST(Encounter, PickTrueColorNeverPicksDisabledEntries) {
  const Wave w = RandomWave(1, {{false, 0}, {true, 11}, {false, 12}, {true, 13}, {false, 14}});
  // The fixed seed makes the 500 draws repeatable, so seeing both colours isn't left to luck.
  eng::Rng rng(5);
  bool saw11 = false, saw13 = false;
  for (int i = 0; i < 500; ++i) {
    const int idx = w.randomizedData.PickTrueColorIndex(rng);
    ASSERT_TRUE(idx == 11 || idx == 13) << idx;
    saw11 |= idx == 11;
    saw13 |= idx == 13;
  }
  EXPECT_TRUE(saw11 && saw13);
  // With no enabled entry there is nothing to pick, and the result is -1, which callers must not
  // use as an index.
  EXPECT_EQ(RandomWave(1, {{false, 3}}).randomizedData.PickTrueColorIndex(rng), -1);
}
