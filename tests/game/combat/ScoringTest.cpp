#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/combat/ObfuInt.h"
#include "game/combat/Player.h"
#include "game/ui/HUDController.h"

using namespace game;

TEST(ObfuInt, ReadsBackExactlyAcrossTheWholeRange) {
  for (int v : {0, 1, -1, 192, -2500, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1}) {
    ObfuInt o(v);
    EXPECT_EQ(o.Value(), v);
    o.SetValue(v);
    EXPECT_EQ(static_cast<int>(o), v);
  }
  ObfuInt near(INT_MAX - 5);
  near += 5;
  EXPECT_EQ(near.Value(), INT_MAX);
  near += 1;  // wraps like an int
  EXPECT_EQ(near.Value(), INT_MIN);
}

TEST(ObfuInt, ASumLeavesItsOperandsAndPlusEqualsChangesOnlyItsOwn) {
  struct Case {
    int a, b, sum;
  } cases[] = {{-40, 100, 60}, {0, 0, 0}, {INT_MAX, 1, INT_MIN}, {INT_MIN, -1, INT_MAX}, {192, -2500, -2308}};
  for (const Case& c : cases) {
    const ObfuInt a(c.a), b(c.b);
    EXPECT_EQ((a + b).Value(), c.sum);
    EXPECT_EQ((a + c.b).Value(), c.sum);
    EXPECT_EQ(a.Value(), c.a) << "a sum must not change its left operand";
    EXPECT_EQ(b.Value(), c.b);
    ObfuInt acc(c.a);
    acc += c.b;
    EXPECT_EQ(acc.Value(), c.sum);
  }
}

TEST(Scoring, AdditionsRoundHalvesToEven) {
  struct Case {
    float modifier;
    int points;
    int expected;
  } cases[] = {
      {0.5f, 5, 2},      // 2.5
      {0.5f, 7, 4},      // 3.5
      {0.5f, -5, -2},    // -2.5
      {1.6f, 192, 307},  // 307.2
      {1.6f, 1000, 1600},
      {0.5f, 192, 96},
      {1.0f, 192, 192},
  };
  for (const Case& c : cases) EXPECT_EQ(ScoreKeeper::RoundScoreAddition(c.modifier, c.points), c.expected) << c.points;
}

TEST(Scoring, KillPointsGrowWithPeersLayersRoundsAndStreak) {
  Player p;
  p.roundMultiplierCap = 3;
  p.RecordBeam(std::vector<Enemy*>(1, nullptr), true, true);  // one beam that killed
  ASSERT_EQ(p.scores().state().streakMultiplier, 2);
  // Round 4, two wolves together, this one with one layer: 60 base + 36 round bonus, x2.
  EXPECT_EQ(p.scores().KillPoints(2, 1, 4), 192);
  // In round 1 the round bonus is nothing.
  EXPECT_EQ(p.scores().KillPoints(1, 0, 1), 20);
  // The round bonus stops growing at the cap.
  EXPECT_EQ(p.scores().KillPoints(1, 0, 40), p.scores().KillPoints(1, 0, 4));
  p.RecordBeam({}, true, false);  // a miss breaks the streak
  ASSERT_EQ(p.scores().state().streakMultiplier, 1);
  EXPECT_EQ(p.scores().KillPoints(1, 2, 1), 50);  // two layers: 10 x 5
}

TEST(Hud, HappyNumbersPulseWhenTheLeadingDigitChanges) {
  struct Case {
    int oldScore, newScore;
    bool pulse;
  } cases[] = {{99, 5000, false}, {950, 1010, true}, {120, 180, false}, {120, 210, true},
               {1000, 999, false}, {9999, 10000, true}, {100, 100, false}};
  for (const Case& c : cases)
    EXPECT_EQ(HUDController::DidScorePassHappyNumber(c.oldScore, c.newScore), c.pulse) << c.oldScore << " -> " << c.newScore;
}

TEST(Hud, ComboTitleAndVolumeByKills) {
  HUDController hud;
  EXPECT_EQ(hud.ComboTitleFor(2), "Double Kill");
  EXPECT_EQ(hud.ComboTitleFor(5), "Penta Kill!");
  EXPECT_EQ(hud.ComboTitleFor(9), "Mega Kill!");
  // Even a double kill is heard over the shot that made it; bigger combos grow louder.
  EXPECT_NEAR(HUDController::ComboVolume(2), 0.44f, 1e-5f);
  EXPECT_NEAR(HUDController::ComboVolume(9), 0.93f, 1e-5f);
  EXPECT_NEAR(HUDController::ComboVolume(14), 1.28f, 1e-5f);
  EXPECT_FLOAT_EQ(HUDController::ComboVolume(15), 1.3f);
}

TEST(Scoring, TheRoundBonusIsTruncatedNotRounded) {
  Player p;
  p.roundMultiplierCap = 5;
  struct Case {
    float factor;
    int n, layers, round;
    int expected;
  } cases[] = {
      {0.25f, 1, 1, 2, 30 + 7},   // 7.5 drops to 7 (rounding would give 8)
      {0.25f, 1, 0, 2, 10 + 2},   // 2.5 drops to 2
      {0.25f, 1, 0, 4, 10 + 7},   // 7.5 again, from three rounds
      {0.15f, 1, 0, 2, 10 + 1},   // 1.5 drops to 1
      {0.3f, 1, 0, 3, 10 + 6},    // 6 in single precision stays 6
      {0.2f, 3, 1, 6, 90 + 90},   // the default factor: 90 x 0.2 x 5
  };
  for (const Case& c : cases) {
    p.perRoundBonusFactor = c.factor;
    EXPECT_EQ(p.scores().KillPoints(c.n, c.layers, c.round), c.expected) << c.factor << " round " << c.round;
  }
}
