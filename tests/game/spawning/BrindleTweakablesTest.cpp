#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/Encounter.h"

using game::BrindleTweakables;
using game::Encounter;
using game::LoopedEncounterDifficulty;
using game::PlayMode;

namespace {

// The record keeps only the pointer, so the encounter must outlive it.
LoopedEncounterDifficulty Record(const Encounter* e, float speedMax) {
  LoopedEncounterDifficulty d;
  d.encounter = e;
  d.speedFactorMax = speedMax;
  return d;
}

// Distinct values per mode, so a lookup that answers from the wrong mode shows.
struct Tuning {
  BrindleTweakables t;
  Encounter a, b, unlisted;
  // The records point at this object's own a and b. A copied Tuning would still refer to the
  // encounters of the original, so each test builds its own in place.
  Tuning() {
    t.defaultDifficultyChallenge.speedFactorMax = 0.1f;
    t.defaultDifficultyInsanity.speedFactorMax = 0.2f;
    t.defaultDifficultyEasy.speedFactorMax = 0.3f;
    t.postLoopSpeedIncreasePerRoundChallenge = 1;
    t.postLoopSpeedIncreasePerRoundInsanity = 2;
    t.postLoopSpeedIncreasePerRoundEasy = 3;
    t.itemChanceMultiplierFlatEasy = 0.5f;
    // The order matters. The record without an encounter comes first, so a null lookup that
    // matched it would return 9, and the second record for a would return 7 if later entries won.
    t.encounterDifficulties = {Record(nullptr, 9), Record(&a, 1.5f), Record(&b, 2.5f), Record(&a, 7)};
  }
};

}  // namespace

TEST(BrindleTweakables, FirstRecordForAnEncounterWinsInEveryMode) {
  Tuning f;
  for (PlayMode m : {PlayMode::None, PlayMode::Easy, PlayMode::Challenge, PlayMode::Insanity}) {
    EXPECT_FLOAT_EQ(f.t.GetDifficultyForEncounter(&f.a, m).speedFactorMax, 1.5f);
    EXPECT_FLOAT_EQ(f.t.GetDifficultyForEncounter(&f.b, m).speedFactorMax, 2.5f);
  }
}

TEST(BrindleTweakables, ModeDefaultsAndChallengeWithoutAMode) {
  Tuning f;
  struct Case {
    PlayMode mode;
    const LoopedEncounterDifficulty* expected;
    float postLoop;
  } cases[] = {
      {PlayMode::None, &f.t.defaultDifficultyChallenge, 1},
      {PlayMode::Challenge, &f.t.defaultDifficultyChallenge, 1},
      {PlayMode::Insanity, &f.t.defaultDifficultyInsanity, 2},
      {PlayMode::Easy, &f.t.defaultDifficultyEasy, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Unknown encounters and no encounter at all both take the mode's default; a record
    // without an encounter is never matched.
    EXPECT_EQ(&f.t.GetDifficultyForEncounter(&f.unlisted, c.mode), c.expected);
    EXPECT_EQ(&f.t.GetDifficultyForEncounter(nullptr, c.mode), c.expected);
    EXPECT_FLOAT_EQ(f.t.GetPostLoopSpeedIncreasePerRound(c.mode), c.postLoop);
  }
}

TEST(BrindleTweakables, ItemChanceMultiplierPicksCurveOrFlatValueAndClampsTime) {
  Tuning f;
  std::string error;
  // The keys of both curves reach outside 0..1 on purpose, so that reading at an unclamped time
  // gives a different value. For Insanity, time 4 would land on the key with 20, while the clamped
  // read at 1 comes before it.
  ASSERT_TRUE(eng::Curve::FromJson(nlohmann::json::parse(R"([[-2, 0], [2, 4]])"), f.t.itemChanceMultiplierChallenge, error))
      << error;
  ASSERT_TRUE(eng::Curve::FromJson(nlohmann::json::parse(R"([[0, 10], [4, 20]])"), f.t.itemChanceMultiplierInsanity, error))
      << error;
  EXPECT_FLOAT_EQ(f.t.GetItemChanceMultiplier(0.5f, PlayMode::None), f.t.itemChanceMultiplierChallenge.Evaluate(0.5f));
  EXPECT_FLOAT_EQ(f.t.GetItemChanceMultiplier(0.5f, PlayMode::Challenge),
                  f.t.itemChanceMultiplierChallenge.Evaluate(0.5f));
  EXPECT_FLOAT_EQ(f.t.GetItemChanceMultiplier(0.5f, PlayMode::Insanity), f.t.itemChanceMultiplierInsanity.Evaluate(0.5f));
  EXPECT_FLOAT_EQ(f.t.GetItemChanceMultiplier(0.5f, PlayMode::Easy), 0.5f);
  // Outside 0..1 the curve is read at the clamped end, whatever the curve does beyond its keys.
  EXPECT_FLOAT_EQ(f.t.GetItemChanceMultiplier(-3, PlayMode::Challenge), f.t.itemChanceMultiplierChallenge.Evaluate(0));
  EXPECT_FLOAT_EQ(f.t.GetItemChanceMultiplier(4, PlayMode::Insanity), f.t.itemChanceMultiplierInsanity.Evaluate(1));
}

// Each scene reads the tuning it was handed, whichever scene was handed tuning last.
TEST(BrindleTweakables, EachSceneReadsTheTuningItWasHanded) {
  BrindleTweakables first, second;
  eng::Scene a, b, none;
  game::Tweakables::Use(a, &first);
  game::Tweakables::Use(b, &second);
  struct Case {
    eng::Scene* scene;
    BrindleTweakables* want;
  };
  for (const Case c : {Case{&a, &first}, Case{&b, &second}, Case{&none, nullptr}}) {
    eng::Scene::Scope running(c.scene);
    EXPECT_EQ(BrindleTweakables::Instance(), c.want);
    EXPECT_EQ(game::Tweakables::Instance(), c.want);
  }
  eng::Scene::Scope noScene(nullptr);
  EXPECT_EQ(game::Tweakables::Instance(), nullptr);
}
