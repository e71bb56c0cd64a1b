#include <string>
#include <vector>

#include <algorithm>

#include "game/combat/Dummy.h"
#include "game/spawning/Encounter.h"
#include "tests/game/combat/FieldFixture.h"

using namespace game;

namespace {

// A round of one standing wolf of the given palette colour.
Encounter OneWolf(const std::string& name, int colorIndex) {
  Encounter e;
  e.name = name;
  Wave w;
  w.type = WaveType::Fixed;
  FixedEnemy fe;
  fe.colorPairIndex = colorIndex;
  w.fixedData.enemies.push_back(fe);
  e.waves.push_back(w);
  return e;
}

struct RoundSnapshot {
  int loopingRoundNumber;
  bool completedLoop;
  int roundsPastEndOfLoop;
  float speedFactor;
};

struct SpawnerTest : FieldFixture {
  std::vector<Encounter> encounters;
  std::vector<RoundSnapshot> rounds;  // taken as each round starts

  // Plays until `count` rounds have started, shooting every wolf as soon as it stands.
  void PlayRounds(int count, bool shootDummies = true) {
    for (int frame = 0; frame < 60 * 60 && static_cast<int>(rounds.size()) < count; ++frame) {
      Step();
      for (size_t n = rounds.size() + 1; log.Contains("ROUND " + std::to_string(n) + " ");)
        rounds.push_back({spawner->LoopingRoundNumber(), spawner->completedLoop(), spawner->roundsPastEndOfLoop(),
                          spawner->GetPlayTimeSpeedFactor()}),
            n = rounds.size() + 1;
      const auto living = spawner->living();
      for (auto& e : living)
        if (e && (shootDummies || !dynamic_cast<Dummy*>(e.get())))
          spawner->KillEnemy(e.get(), 1, Enemy::eDeathType::Normal);
    }
  }
};

}  // namespace

TEST_F(SpawnerTest, TheRampPlaysOnceThenTheLoopRepeatsAndGrowsHarder) {
  encounters = {OneWolf("r1", 0), OneWolf("r2", 1), OneWolf("l1", 0), OneWolf("l2", 1), OneWolf("l3", 0)};
  spawner->challengeRampEncounters = {&encounters[0], &encounters[1]};
  spawner->challengeLoopEncounters = {&encounters[2], &encounters[3], &encounters[4]};
  GameStateManager::PushGameState(eGameStateType::Challenge);
  PlayRounds(8);
  ASSERT_EQ(rounds.size(), 8u);
  // Round n starts with the counts left by round n - 1.
  const int looping[] = {0, 0, 0, 1, 2, 3, 4, 5};
  const int pastEnd[] = {0, 0, 0, 0, 0, 0, 1, 2};
  for (size_t i = 0; i < rounds.size(); ++i) {
    EXPECT_EQ(rounds[i].loopingRoundNumber, looping[i]) << "round " << i + 1;
    EXPECT_EQ(rounds[i].roundsPastEndOfLoop, pastEnd[i]) << "round " << i + 1;
    EXPECT_EQ(rounds[i].completedLoop, i >= 5) << "round " << i + 1;  // round 6 starts the second pass
    if (i > 0) {
      EXPECT_GE(rounds[i].speedFactor, rounds[i - 1].speedFactor) << "round " << i + 1;
    }
  }
  EXPECT_TRUE(log.Contains("ROUND 6 (l1, looping)"));
  EXPECT_FLOAT_EQ(rounds[0].speedFactor, 1);
  EXPECT_GT(rounds[7].speedFactor, 1);
  EXPECT_EQ(spawner->RoundNumber(), 8);
}

TEST_F(SpawnerTest, ANewColourIsTaughtByAPracticeWolfBeforeTheRoundStarts) {
  encounters = {OneWolf("yellow", 6)};
  spawner->challengeRampEncounters = {&encounters[0]};
  spawner->challengeLoopEncounters = {&encounters[0]};
  GameStateManager::PushGameState(eGameStateType::Challenge);
  Step(30);
  ASSERT_EQ(spawner->ActiveDummiesCount(), 1);
  EXPECT_EQ(spawner->living()[0]->TrueColor(), (eng::Color{1, 1, 0, 1}));
  EXPECT_FALSE(log.Contains("ROUND 1"));  // the round waits for the practice wolf
  PlayRounds(2);
  ASSERT_EQ(rounds.size(), 2u);
  EXPECT_NE(std::find(spawner->learnedColorIndices().begin(), spawner->learnedColorIndices().end(), 6),
            spawner->learnedColorIndices().end());
  // Once learned it is never taught again.
  EXPECT_EQ(spawner->ActiveDummiesCount(), 0);
}

TEST_F(SpawnerTest, InsanityTeachesNothingAndLearnsNewColoursAtOnce) {
  encounters = {OneWolf("yellow", 6)};
  spawner->insanityRampEncounters = {&encounters[0]};
  spawner->insanityLoopEncounters = {&encounters[0]};
  GameStateManager::PushGameState(eGameStateType::Insanity);
  Step(5);
  EXPECT_EQ(spawner->ActiveDummiesCount(), 0);
  EXPECT_TRUE(log.Contains("ROUND 1 (yellow)"));
  EXPECT_NE(std::find(spawner->learnedColorIndices().begin(), spawner->learnedColorIndices().end(), 6),
            spawner->learnedColorIndices().end());
}

TEST_F(SpawnerTest, NudgesPutLowerWolvesInFront) {
  EXPECT_EQ(EnemySpawner::GetNudgeFactor(35), (eng::Vec3{0, 35, 5}));
  EXPECT_EQ(EnemySpawner::GetNudgeFactor(-35), (eng::Vec3{0, -35, -5}));
}

TEST_F(SpawnerTest, QuickSpawningBringsTheNextWolfOnceTheFieldIsClear) {
  Encounter e;
  e.name = "quick";
  Wave w;
  w.type = WaveType::Randomized;
  w.randomizedData.spawnCount = 3;
  w.randomizedData.spawnFrequency = 4;
  w.randomizedData.colorTable = {EnabledColor{true, 0}};
  e.waves.push_back(w);
  encounters = {e};
  spawner->challengeRampEncounters = {&encounters[0]};
  spawner->challengeLoopEncounters = {&encounters[0]};
  GameStateManager::PushGameState(eGameStateType::Challenge);
  for (int i = 0; i < 300 && spawner->living().empty(); ++i) Step();
  ASSERT_EQ(spawner->living().size(), 1u);
  ASSERT_TRUE(log.Contains("ROUND 1"));
  // With the one wolf round 1 asks for still standing, the wave waits its full interval.
  Step(60);
  EXPECT_EQ(spawner->living().size(), 1u);
  for (int wolf = 2; wolf <= 3; ++wolf) {
    spawner->KillEnemy(spawner->living()[0].get(), 1, Enemy::eDeathType::Normal);
    Step(2);
    ASSERT_EQ(spawner->living().size(), 1u) << "wolf " << wolf << " did not come at once";
  }
}

// Later choices (the bot's targets, items' picks) walk the living list in order, so a kill
// of many wolves at once must leave the survivors exactly as single kills would: in the
// order they came, with the dead gone and a wolf not (or no longer) living refused.
TEST_F(SpawnerTest, KillsOfManyKeepTheSurvivorsInTheirOrder) {
  const eng::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  struct Case {
    const char* name;
    bool byBeam;                // a red beam, else KillEnemies of `pick`
    std::vector<int> pick;      // indices into the wolves, in the order given to the kill
    std::vector<int> survivors;
    int refused;                // "Invalid enemy" lines the kill logs
  };
  // Spawn order is not left-to-right: the beam kills nearest first, the list keeps spawn order.
  const std::vector<float> xs = {300, -200, 500, 0, 100, -100, 400};
  const std::vector<bool> isRed = {true, false, true, true, false, true, false};
  const std::vector<Case> cases = {
      {"beam", true, {}, {1, 4, 6}, 0},
      {"list", false, {6, 0, 3}, {1, 2, 4, 5}, 0},
      {"list with a repeat", false, {2, 5, 2}, {0, 1, 3, 4, 6}, 1},
      {"everyone", false, {6, 5, 4, 3, 2, 1, 0}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spawner->KillAllEnemies();
    Step();
    std::vector<Enemy*> wolves;
    for (size_t i = 0; i < xs.size(); ++i) wolves.push_back(Wolf(xs[i], isRed[i] ? red : blue));
    log.lines.clear();
    if (c.byBeam) {
      beam->SetColor(red);
      spawner->DamageAll(beam);
    } else {
      std::vector<Enemy*> pick;
      for (int i : c.pick) pick.push_back(wolves[static_cast<size_t>(i)]);
      spawner->KillEnemies(pick, Enemy::eDeathType::Normal);
    }
    std::vector<Enemy*> expected;
    for (int i : c.survivors) expected.push_back(wolves[static_cast<size_t>(i)]);
    std::vector<Enemy*> living;
    for (const auto& ref : spawner->living()) living.push_back(ref.get());
    EXPECT_EQ(living, expected);
    for (size_t i = 0; i < wolves.size(); ++i)
      EXPECT_EQ(wolves[i]->isDead(), std::find(expected.begin(), expected.end(), wolves[i]) == expected.end()) << i;
    EXPECT_EQ(log.Count("Invalid enemy passed to KillEnemy"), c.refused);
    // A dead wolf given again is refused and changes nothing.
    if (!c.pick.empty()) {
      spawner->KillEnemy(wolves[static_cast<size_t>(c.pick[0])], 1, Enemy::eDeathType::Normal);
      EXPECT_EQ(log.Count("Invalid enemy passed to KillEnemy"), c.refused + 1);
      EXPECT_EQ(spawner->living().size(), expected.size());
    }
  }
}
