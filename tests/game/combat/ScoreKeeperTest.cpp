#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/combat/ColorControls.h"
#include "game/combat/ScoreKeeper.h"

using namespace game;

namespace {

// A keeper with every listener writing what it heard into one log.
struct Heard {
  ScoreRules rules;
  ScoreKeeper keeper{rules};
  std::vector<std::string> log;
  Heard() {
    keeper.listeners.scoreChanged = [this](int s) { log.push_back("score " + std::to_string(s)); };
    keeper.listeners.multiplierChanged = [this](int m) { log.push_back("x" + std::to_string(m)); };
    keeper.listeners.multiplierCapReached = [this] { log.push_back("cap"); };
    keeper.listeners.multiKill = [this](int k) { log.push_back("combo " + std::to_string(k)); };
    keeper.listeners.roundCompleted = [this] { log.push_back("round"); };
  }
};

}  // namespace

TEST(ScoreKeeper, BeamsGrowTheStreakUpToTheCapAndAMissBreaksIt) {
  Heard h;
  h.rules.streakMultiplierCap = 3;
  h.keeper.RecordBeam(1, true, true);
  h.keeper.RecordBeam(2, true, true);  // reaches the cap, and kills two at once
  h.keeper.RecordBeam(1, true, true);  // at the cap already: no second word of it
  EXPECT_EQ(h.log, (std::vector<std::string>{"x2", "cap", "combo 2", "x3", "x3"}));
  EXPECT_EQ(h.keeper.BestStreak(), 3);
  h.log.clear();
  h.keeper.RecordBeam(0, true, true);  // met a wolf and peeled a layer: the streak stands
  EXPECT_EQ(h.keeper.Multiplier(), 3);
  h.keeper.RecordBeam(0, true, false);  // a clean miss
  EXPECT_EQ(h.keeper.Multiplier(), 1);
  EXPECT_FALSE(h.keeper.PerfectRoundSoFar());
  h.keeper.RecordBeam(5, false, true);  // counted, not scored
  EXPECT_EQ(h.keeper.state().beamsFired, 6);
  EXPECT_EQ(h.keeper.Multiplier(), 1);
  EXPECT_EQ(h.log, (std::vector<std::string>{"x3", "x1"}));
}

TEST(ScoreKeeper, AKillIsPricedForTheModeAndQueuesItsText) {
  struct Case {
    float modifier;
    int peers, layers, round;
    int shown, added;
  } cases[] = {
      {1.0f, 1, 0, 1, 10, 10},
      {0.5f, 1, 0, 1, 10, 5},    // Easy halves what it adds, not what it shows
      {1.6f, 2, 1, 4, 96, 154},  // 60 + 36 round bonus; 153.6 to the nearest
  };
  for (const Case& c : cases) {
    Heard h;
    EXPECT_EQ(h.keeper.RecordKill(c.peers, c.layers, c.round, c.modifier, {1, 0, 0, 1}), c.shown);
    EXPECT_EQ(h.keeper.Score(), c.added);
    EXPECT_EQ(h.log, std::vector<std::string>{"score " + std::to_string(c.added)});
    ASSERT_EQ(h.keeper.waitingTexts().size(), 1u);
    EXPECT_EQ(h.keeper.waitingTexts().front().text, "+" + std::to_string(c.shown));
    EXPECT_EQ(h.keeper.Kills(), 1);
  }
}

TEST(ScoreKeeper, TextsLeaveOldestFirstAndANewRunForgetsTheScore) {
  Heard h;
  h.keeper.CreateInfoText("+10", {1, 0, 0, 1});
  h.keeper.CreateInfoText("+20", {0, 1, 0, 1});
  EXPECT_EQ(h.keeper.TakeWaitingText()->text, "+10");
  EXPECT_EQ(h.keeper.TakeWaitingText()->text, "+20");
  EXPECT_FALSE(h.keeper.TakeWaitingText().has_value());
  h.keeper.AddShownPoints(40);
  h.keeper.RecordCompletedRound(3);
  EXPECT_EQ(h.keeper.FurthestRound(), 3);
  h.keeper.ResetRun();
  EXPECT_EQ(h.keeper.Score(), 0);
  EXPECT_EQ(h.keeper.FurthestRound(), 0);
  EXPECT_EQ(h.log, (std::vector<std::string>{"score 40", "round"}));
}

TEST(ColorControls, HintsNameTheKeysAndButtonsTheInputReads) {
  struct Case {
    int component;
    float level;
    bool pad;
    const char* hint;
  } cases[] = {
      {0, 0, false, "1"},      {0, 0.5f, false, "2"},  {0, 1, false, "3"},    {1, 1, false, "6"},
      {2, 0.5f, false, "8"},   {2, 0, false, "7"},     {0, 0.5f, true, "X+LB"}, {1, 1, true, "Y+RB"},
      {2, 0.5f, true, "B+LB"}, {2, 0, true, "BACK"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorControls::LevelHint(c.component, c.level, c.pad), c.hint) << c.component << " " << c.level;
  // Every key a hint names is one that sets that component to that level.
  for (const Case& c : cases) {
    if (c.pad) continue;
    bool found = false;
    for (const auto& k : ColorControls::kLevelKeys)
      found = found || (k.label == std::string(c.hint) && k.component == c.component && k.level == c.level);
    EXPECT_TRUE(found) << c.hint;
  }
  EXPECT_EQ(ColorControls::FireHint(false), "SPACE");
  EXPECT_EQ(ColorControls::FireHint(true), "A");
}
