// A beam's whole path on the small field: which wolves it hits, what it does to the streak,
// and what the kills score in each mode.
#include <algorithm>
#include <string>

#include "engine/render/SpriteRenderer.h"
#include "game/combat/Dummy.h"
#include "tests/game/combat/FieldFixture.h"

using namespace game;

namespace {
constexpr eng::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};
constexpr eng::Color kWhite{1, 1, 1, 1};

struct BeamTest : FieldFixture {
  void BeamOff() { beam->SetEnabled(false, kWhite); }
  // Fires a raw (non-palette) colour: the beam is classified by its own value and matches by
  // percentage alone.
  void FireRaw(eng::Color c) { beam->SetEnabled(true, c); }
  const ScoreKeeper::ScoreState& S() const { return player->scores().state(); }
  // Scores n beams that each killed one wolf, as the spawner does: a streak of n.
  void KillingBeams(int n) {
    const std::vector<Enemy*> oneKill(1, nullptr);
    for (int i = 0; i < n; ++i) player->RecordBeam(oneKill, true, true);
  }
};

}  // namespace

TEST_F(BeamTest, AWolfIsHitFromAMatchOfNinetyPercentUp) {
  // Against a grey wolf: one channel off by d gives p = (1 - d/3)(1 - d); 0.9 lies at d ~ 0.0764616.
  // The 0.0625/0.0575 pair is exactly 0.9 on paper and lands on 0.9f in single precision.
  struct Case {
    const char* what;
    eng::Color beamColor;
    bool hit;
  } cases[] = {
      {"identical", {0.5f, 0.5f, 0.5f, 1}, true},
      {"well inside", {0.5f + 0.0764f, 0.5f, 0.5f, 1}, true},
      {"just over 0.9", {0.5f + 0.076461f, 0.5f, 0.5f, 1}, true},
      {"at 0.9", {0.5625f, 0.4425f, 0.5f, 1}, true},
      {"just under 0.9", {0.5625f, 0.4424f, 0.5f, 1}, false},
      {"just under 0.9, one channel", {0.5f + 0.076462f, 0.5f, 0.5f, 1}, false},
      {"half a channel off", {1, 0.5f, 0.5f, 1}, false},
  };
  for (const Case& c : cases) {
    Enemy* wolf = Wolf(0, kRed);
    Step();
    wolf->SetSpriteColor({0.5f, 0.5f, 0.5f, 1});
    FireRaw(c.beamColor);
    EXPECT_EQ(wolf->isDead(), c.hit) << c.what;
    BeamOff();
    spawner->KillAllEnemies();
    Step();
  }
}

TEST_F(BeamTest, BeamsThatCannotJudgeTheStreakLeaveItAlone) {
  KillingBeams(3);
  ASSERT_EQ(S().streakCount, 3);
  ASSERT_EQ(S().streakMultiplier, 4);
  const int firedBefore = S().beamsFired;
  auto expectUntouched = [&](const char* what) {
    EXPECT_EQ(S().streakCount, 3) << what;
    EXPECT_EQ(S().streakMultiplier, 4) << what;
    EXPECT_TRUE(S().perfectRound) << what;
  };

  // Nothing on the field at all.
  player->SetTrueColor(kRed);
  Fire(kRed);
  expectUntouched("empty field");
  EXPECT_EQ(S().beamsFired, firedBefore + 1);  // still counted as fired
  BeamOff();

  // A practice wolf stands beside a real one: neither a miss nor a kill counts.
  Dummy* dummy = spawner->SpawnDummyWolf(0.5f, kRed);
  ASSERT_TRUE(dummy);
  Enemy* wolf = Wolf(100, kGreen);
  Step();
  Fire(kBlue);
  expectUntouched("miss beside a dummy");
  BeamOff();
  Fire(kGreen);
  EXPECT_TRUE(wolf->isDead());
  expectUntouched("kill beside a dummy");
  BeamOff();
  Fire(kRed);
  EXPECT_TRUE(dummy->isDead());
  expectUntouched("dummy shot");
  BeamOff();

  // A beam that only shoots off a layer hit something: the streak holds.
  Enemy* layered = Wolf(0, kRed);
  layered->AddExtraColor(kGreen);
  Step(3);  // the dummy is gone
  ASSERT_EQ(spawner->ActiveDummiesCount(), 0);
  Fire(kRed);
  EXPECT_FALSE(layered->isDead());
  expectUntouched("layer shot off");
  BeamOff();

  // Control: the same wolf missed breaks the streak.
  Step(15);
  Fire(kBlue);
  EXPECT_EQ(S().streakMultiplier, 1);
  EXPECT_EQ(S().streakCount, 0);
  EXPECT_FALSE(S().perfectRound);
}

TEST_F(BeamTest, TheNinthKillingBeamReachesTheCapAndItStaysThere) {
  for (int beamNo = 1; beamNo <= 11; ++beamNo) {
    Enemy* wolf = Wolf(0, kRed);
    Step();
    Fire(kRed);
    ASSERT_TRUE(wolf->isDead()) << beamNo;
    EXPECT_EQ(S().streakMultiplier, std::min(10, beamNo + 1)) << beamNo;
    BeamOff();
    Step();
  }
  EXPECT_EQ(S().streakCount, 11);
  EXPECT_EQ(player->scores().BestStreak(), 11);
}

TEST_F(BeamTest, TheWorkedKillScoresTheSameTextInEveryModeAndModeScaledPoints) {
  // Round 4, multiplier 2, one beam kills two wolves, one of which was spawned with a layer:
  // that one is 60 base + 36 round bonus = 96, x2 = 192; the plain one 20 + 12 = 32, x2 = 64.
  struct Case {
    eGameStateType mode;
    int expectedScore;
  } cases[] = {
      {eGameStateType::Challenge, 192 + 64},
      {eGameStateType::Easy, 96 + 32},
      {eGameStateType::Insanity, 307 + 102},  // 307.2 and 102.4
  };
  for (const Case& c : cases) {
    GameStateManager::PopAll();
    GameStateManager::PushGameState(c.mode);
    spawner->ShutDown();  // the run's own rounds would clear the field; we set our own
    player->Reset(true);  // a new run: a new score
    player->roundMultiplierCap = 3;
    spawner->PlaceInRound(4, spawner->IsLooping());

    Enemy* layered = Wolf(0, kRed);
    layered->AddExtraColor(kGreen);
    Enemy* plain = Wolf(200, kGreen);
    Step();
    Fire(kRed);  // shoots off the layer, scores nothing
    ASSERT_FALSE(layered->isDead());
    EXPECT_EQ(player->scores().Score(), 0);
    BeamOff();
    Step(15);
    KillingBeams(1);
    ASSERT_EQ(S().streakMultiplier, 2);
    const size_t queuedBefore = player->scores().waitingTexts().size();
    Fire(kGreen);
    ASSERT_TRUE(layered->isDead() && plain->isDead());
    EXPECT_EQ(player->scores().Score(), c.expectedScore) << static_cast<int>(c.mode);
    std::vector<std::string> texts;
    for (size_t i = queuedBefore; i < player->scores().waitingTexts().size(); ++i)
      texts.push_back(player->scores().waitingTexts()[i].text);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"+192", "+64"})) << "texts show points before the mode's scaling";
    BeamOff();
    spawner->KillAllEnemies();
  }
}
