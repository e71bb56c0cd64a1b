// The achievements on the real scene with a games service the test controls: the strict
// score thresholds per mode, the remembered item and background bits, the beam's kill
// counts, and each trigger fired from the code that sees the event.
#include <cmath>
#include <filesystem>
#include <set>

#include <optional>

#include "engine/render/SpriteAnimation.h"
#include "engine/store/Settings.h"
#include "game/color/ColorMap.h"
#include "game/combat/WolfSpriteAnimationEvent.h"
#include "game/frame/DailyChallenge.h"
#include "game/services/Achievements.h"
#include "game/services/SocialServices.h"
#include "tests/game/combat/FieldFixture.h"
#include "tests/game/flow/RunSession.h"
#include "tests/support/FakeGamesService.h"

using game::Achievements;
using game::SocialServices;
using game::eGameStateType;

namespace {

// Both fixtures: the service signed in and its first load answered before the test acts.
void Forget() {
  // This state and these settings outlive a single test, so both fixtures call this before the
  // base SetUp and again after the base TearDown. Otherwise item bits left by one test could
  // complete a set in the next.
  SocialServices::ResetState();
  Achievements::ResetPerPlaythroughStats();
  eng::Settings::DeleteKey(Achievements::cppUsedItems);
  eng::Settings::DeleteKey(Achievements::cppVisitedBackgrounds);
}

// Keeps the ids reported at 100 percent: partial progress is dropped and repeated reports of one
// id collapse, so a test can compare whole sets and also catch an unlock it did not want.
std::set<std::string> Unlocked(const FakeGamesService& fake) {
  std::set<std::string> out;
  for (auto& r : fake.progressReports)
    if (r.percent == 100) out.insert(r.id);
  return out;
}

struct ServiceRun : testrun::RunSession {
  FakeGamesService& fake = session.UseService<FakeGamesService>();
  // Made after the session starts: its log prefix wraps whatever sink is there then.
  std::optional<LogCapture> log;
  void SetUp() override {
    Forget();
    RunSession::SetUp();
    log.emplace();
    Frames(3);
    ASSERT_TRUE(SocialServices::receivedLoadedAchievementsAtLeastOnce());
  }
  void TearDown() override {
    log.reset();
    RunSession::TearDown();
    Forget();
  }
  // Adds points as the round-complete screen does, scaled by the mode, until the score
  // reads `score`: one step comes within a point or two, and a scaled step can skip a
  // number, so a pair of small steps makes up the rest.
  void SetScore(int score) {
    game::Player* p = Sheep();
    const float m = game::GameRoot::GetScoreDifficultyModifier();
    p->SetScoreDirectly(static_cast<int>(std::lround((score - p->scores().Score()) / static_cast<double>(m))));
    const int rest = score - p->scores().Score();
    for (int a = -4; a <= 4 && p->scores().Score() != score; ++a)
      for (int b = -4; b <= 4; ++b)
        if (game::ScoreKeeper::RoundScoreAddition(m, a) + game::ScoreKeeper::RoundScoreAddition(m, b) == rest) {
          p->SetScoreDirectly(a);
          p->SetScoreDirectly(b);
          break;
        }
  }
};

struct ThresholdCase {
  const char* name;
  eGameStateType mode;
  int score;
  bool usedShield, usedItem;
  std::vector<const std::string& (*)()> unlocked;  // the ids, read once the scene has its catalog
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class ScoreThresholds : public ServiceRun, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ScoreThresholds, StrictlyAboveEachLineInItsMode) {
  const ThresholdCase& c = GetParam();
  EXPECT_EQ(::testing::PrintToString(c), c.name);
  StartRun(c.mode);
  SetScore(c.score);
  ASSERT_EQ(Sheep()->scores().Score(), c.score);
  // The run's flags come from using items, as in play (a shield is an item too).
  if (c.usedShield)
    Achievements::SetItemTypeUsed(1);
  else if (c.usedItem)
    Achievements::SetItemTypeUsed(2);
  ASSERT_EQ(Achievements::mUsedShield(), c.usedShield);
  ASSERT_EQ(Achievements::mUsedAnyItem(), c.usedItem);
  fake.progressReports.clear();
  Achievements::Evaluate();
  std::set<std::string> want;
  for (auto id : c.unlocked) want.insert(id());
  EXPECT_EQ(Unlocked(fake), want);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScoreThresholds,
    ::testing::Values(
        ThresholdCase{"NoItemsExactlyAtTheLine", eGameStateType::Challenge, 3000000, false, false, {}},
        ThresholdCase{"NoItemsOnePointOver", eGameStateType::Challenge, 3000001, false, false, {&Achievements::cgcNoItems}},
        ThresholdCase{"NoShieldOverButItemsUsed", eGameStateType::Challenge, 5000001, false, true, {&Achievements::cgcNoShield}},
        ThresholdCase{"ChallengeExactly", eGameStateType::Challenge, 6000000, true, true, {}},
        ThresholdCase{"ChallengeOver", eGameStateType::Challenge, 6000001, true, true, {&Achievements::cgcChallengeScore}},
        ThresholdCase{"InsanityExactly", eGameStateType::Insanity, 10000000, true, true, {}},
        ThresholdCase{"InsanityOver", eGameStateType::Insanity, 10000001, true, true, {&Achievements::cgcInsanityScore}},
        ThresholdCase{"InsanityScoreNotInChallenge", eGameStateType::Challenge, 10000001, true, true,
                      {&Achievements::cgcChallengeScore}},
        ThresholdCase{"EasyOnlyTheNoItemOnes", eGameStateType::Easy, 20000000, false, false,
                      {&Achievements::cgcNoShield, &Achievements::cgcNoItems}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ServiceRun, ItemBitsCountOnlyTheSevenNonWandKinds) {
  struct Case {
    int bits;
    bool all;
  };
  // Bits 1 to 7 stand for the seven kinds, and 2 + 4 + ... + 128 is 254. Bit 0 is ignored, so 255
  // passes as well; 127 fails because bit 7 is missing, though it has seven bits set.
  for (const Case c : {Case{254, true}, Case{255, true}, Case{127, false}, Case{1, false}}) {
    eng::Settings::SetInt(Achievements::cppUsedItems, c.bits);
    EXPECT_EQ(Achievements::HasUsedAllItems(), c.all) << c.bits;
  }
  // The four backgrounds use bits 0 to 3, so here bit 0 does count: 14 lacks it and 7 lacks bit 3.
  for (const Case c : {Case{15, true}, Case{7, false}, Case{14, false}}) {
    eng::Settings::SetInt(Achievements::cppVisitedBackgrounds, c.bits);
    EXPECT_EQ(Achievements::HasVisitedAllBackgrounds(), c.all) << c.bits;
  }
}

TEST_F(ServiceRun, UsingItemsAndSeeingBackgroundsRemembersAndUnlocks) {
  StartRun(eGameStateType::Challenge);
  Achievements::SetItemTypeUsed(-1);
  EXPECT_TRUE(log->Contains("Marking item None used"));
  EXPECT_EQ(eng::Settings::GetInt(Achievements::cppUsedItems), 0);
  EXPECT_FALSE(Achievements::mUsedAnyItem());

  Achievements::SetItemTypeUsed(2);  // the pocketwatch: an item, not a shield
  EXPECT_TRUE(log->Contains("Marking item Pocketwatch used"));
  EXPECT_TRUE(Achievements::mUsedAnyItem());
  EXPECT_FALSE(Achievements::mUsedShield());
  for (int t = 1; t <= 7; ++t) Achievements::SetItemTypeUsed(t);
  EXPECT_TRUE(Achievements::mUsedShield());
  EXPECT_EQ(eng::Settings::GetInt(Achievements::cppUsedItems), 254);
  EXPECT_TRUE(fake.Reported(Achievements::cgcUsedAllItems()));

  // The run's own start background has been seen already: begin from none seen.
  eng::Settings::SetInt(Achievements::cppVisitedBackgrounds, 0);
  for (int b = 0; b < 3; ++b) Achievements::SetBackgroundVisited(b);
  EXPECT_FALSE(fake.Reported(Achievements::cgcAllBackgrounds()));
  Achievements::SetBackgroundVisited(3);
  EXPECT_TRUE(log->Contains("Marking background Field visited"));
  EXPECT_TRUE(fake.Reported(Achievements::cgcAllBackgrounds()));

  // A new play clears the per-play flags, through the play state becoming active.
  StartRun(eGameStateType::Challenge);
  EXPECT_FALSE(Achievements::mUsedShield());
  EXPECT_FALSE(Achievements::mUsedAnyItem());
}

TEST_F(ServiceRun, ScoreCrossedBetweenEventsWaitsForTheNextOne) {
  StartRun(eGameStateType::Challenge);
  SetScore(3000001);
  EXPECT_FALSE(fake.Reported(Achievements::cgcNoItems()));
  Achievements::SetBackgroundVisited(0);
  EXPECT_TRUE(fake.Reported(Achievements::cgcNoItems()));
}

// A round's start records the colours met so far, and that record evaluates: a score
// crossed in the last round unlocks when the next one begins, with no item used.
TEST_F(ServiceRun, ARoundStartEvaluatesTheThresholdsCrossed) {
  StartRun(eGameStateType::Challenge);
  SetScore(Achievements::cNoItemsScoreToAchieve + 1);
  ASSERT_FALSE(fake.Reported(Achievements::cgcNoItems()));
  Spawner()->StartUp();  // the round sequence, as a run starts it and every round goes through it
  Frames(2);
  EXPECT_TRUE(fake.Reported(Achievements::cgcNoItems()));
  EXPECT_FALSE(fake.Reported(Achievements::cgcNoShield()));  // its threshold is higher
}

TEST_F(ServiceRun, LearningEveryColourUnlocksThroughTheRecord) {
  std::vector<int> all;
  for (size_t i = 0; i < game::ColorMap::Instance()->colorPairs.size(); ++i) all.push_back(static_cast<int>(i));
  std::vector<int> first{0};
  game::GameRoot::RecordLearnedColors(&first);
  EXPECT_FALSE(fake.Reported(Achievements::cgcAllColors()));
  game::GameRoot::RecordLearnedColors(&all);
  EXPECT_TRUE(fake.Reported(Achievements::cgcAllColors()));
  for (const auto& p : game::ColorMap::Instance()->colorPairs) eng::Settings::DeleteKey("HasSeenColor" + p.name);
}

TEST_F(ServiceRun, TheSeventhDailyInARowUnlocksTheWeek) {
  const int64_t today = 20820;
  game::DailyChallenge::SetClock(session.scene(), [today] { return today * 86400 + 600; });
  struct Case {
    int64_t lastDay;
    int streak;
    bool unlocks;
  };
  // Six days up to yesterday make today the seventh; a gap, or six with today, do not.
  for (const Case& c : {Case{today - 2, 6, false}, Case{today, 6, false}, Case{today - 1, 5, false},
                        Case{today - 1, 6, true}}) {
    fake.progressReports.clear();
    eng::Settings::SetInt(game::DailyChallenge::cppLastDay, static_cast<int>(c.lastDay));
    eng::Settings::SetInt(game::DailyChallenge::cppStreak, c.streak);
    game::DailyChallenge::Arm();
    StartRun(eGameStateType::Challenge);
    EXPECT_EQ(fake.Reported(Achievements::cgcDailyStreak()), c.unlocks) << c.lastDay - today << " " << c.streak;
  }
  // A plain Challenge run never counts.
  fake.progressReports.clear();
  eng::Settings::SetInt(game::DailyChallenge::cppLastDay, static_cast<int>(today - 1));
  eng::Settings::SetInt(game::DailyChallenge::cppStreak, 6);
  game::DailyChallenge::Disarm();
  StartRun(eGameStateType::Challenge);
  EXPECT_FALSE(fake.Reported(Achievements::cgcDailyStreak()));
  for (const std::string* key : {&game::DailyChallenge::cppLastDay, &game::DailyChallenge::cppStreak,
                                 &game::DailyChallenge::cppBestStreak})
    eng::Settings::DeleteKey(*key);
}

// The world's board places a proven day's run: its top tenth unlocks Top of the Day, as
// the service reports the place, whatever the frame.
TEST_F(ServiceRun, ADayRunProvenInTheWorldsTopTenthUnlocksTopOfTheDay) {
  using Where = eng::SubmissionState::Where;
  const std::string day = game::daily::BoardId(20820);
  struct Case {
    const char* what;
    Where where;
    std::string board;
    int64_t rank, total;
    bool unlocks;
  };
  const Case cases[] = {
      {"third of forty", Where::Verified, day, 3, 40, true},
      {"fifth of forty", Where::Verified, day, 5, 40, false},
      {"first of five", Where::Verified, day, 1, 5, false},
      {"still pending", Where::Pending, day, 3, 40, false},
      {"rejected", Where::Rejected, day, 3, 40, false},
      {"no place known", Where::Verified, day, 0, 0, false},
      {"first on Challenge", Where::Verified, game::GameRoot::LeaderboardChallengeId(), 1, 100, false},
  };
  uint64_t serial = 7000;
  for (const Case& c : cases) {
    fake.progressReports.clear();
    fake.submission = {c.where, ++serial, 5000, c.board, "", c.rank, c.total};
    Frames(3);
    EXPECT_EQ(fake.Reported(Achievements::cgcDailyTopTenth()), c.unlocks) << c.what;
  }
  // A place looked at once is not reported again on every frame.
  fake.submission = {Where::Verified, ++serial, 5000, day, "", 2, 40};
  Frames(2);
  fake.progressReports.clear();
  Frames(5);
  EXPECT_FALSE(fake.Reported(Achievements::cgcDailyTopTenth()));
  fake.submission = {};
}

// What a game has looked at of its service's verdicts is its own: a second game whose own
// service brings the same verdict (the same serial, board and place) earns from it too.
TEST(DailyRank, EachGameLooksAtItsOwnServicesVerdicts) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  Forget();
  app::Session games[2];
  FakeGamesService* fakes[2] = {};
  for (int k = 0; k < 2; ++k) {
    app::Session& s = games[k];
    fakes[k] = &s.UseService<FakeGamesService>();
    s.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    s.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    s.seed = 7;
    s.draw = false;
    std::string error;
    ASSERT_TRUE(s.Start(eng::BackendConfig{}, error)) << error;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.Frame());
    eng::Scene::Scope running(&s.scene());
    ASSERT_TRUE(SocialServices::receivedLoadedAchievementsAtLeastOnce()) << "game " << k;
  }
  // One game after the other, each told by its own service.
  for (int k = 0; k < 2; ++k) {
    {
      eng::Scene::Scope running(&games[k].scene());
      fakes[k]->submission = {eng::SubmissionState::Where::Verified, 1, 5000, game::daily::BoardId(20820), "", 3, 40};
    }
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(games[k].Frame());
    eng::Scene::Scope running(&games[k].scene());
    EXPECT_TRUE(fakes[k]->Reported(Achievements::cgcDailyTopTenth())) << "game " << k;
  }
  for (app::Session& s : games) s.Stop();
  game::TimeManager::Reset();
  Forget();
}

TEST(DailyRank, TheTopTenthNeedsTenPlayersAndARankInTheirFirstTenth) {
  struct Case {
    int64_t rank, total;
    bool top;
  };
  for (const Case& c : {Case{1, 1, false}, Case{1, 9, false}, Case{1, 10, true}, Case{2, 10, false}, Case{10, 100, true},
                        Case{11, 100, false}, Case{100, 1009, true}, Case{101, 1009, false}, Case{0, 100, false},
                        Case{5, 0, false}})
    EXPECT_EQ(Achievements::IsInTopTenth(c.rank, c.total), c.top) << c.rank << " of " << c.total;
}

// The triggers inside combat, on the bare field.
struct FieldTriggers : FieldFixture {
  FakeGamesService fake;
  void SetUp() override {
    Forget();
    eng::GamesService::Use(scene, &fake);
    FieldFixture::SetUp();
    Step(3);
    ASSERT_TRUE(SocialServices::receivedLoadedAchievementsAtLeastOnce());
  }
  void TearDown() override {
    FieldFixture::TearDown();
    eng::GamesService::Use(scene, nullptr);  // the scene outlives the fake
    Forget();
  }
  std::vector<game::Enemy*> Killed(int n) {
    std::vector<game::Enemy*> out;
    for (int i = 0; i < n; ++i) out.push_back(Wolf(200.0f + 60 * static_cast<float>(i), {1, 0, 0, 1}));
    return out;
  }
};

TEST_F(FieldTriggers, BeamKillCountsThreeAndFourOnly) {
  struct Case {
    int kills;
    const std::string& (*id)();
  };
  for (const Case c : {Case{2, nullptr}, Case{3, &Achievements::cgcFourKill}, Case{4, &Achievements::cgcFiveKill},
                       Case{5, nullptr}}) {
    fake.progressReports.clear();
    player->RecordBeam(Killed(c.kills), true, true);
    std::set<std::string> want;
    if (c.id) want.insert(c.id());
    EXPECT_EQ(Unlocked(fake), want) << c.kills << " kills";
  }
}

TEST_F(FieldTriggers, MaxMultiplierOnlyWhenTheBeamLiftsItToTheCap) {
  int beamsToCap = 0;
  while (!fake.Reported(Achievements::cgcMaxMultiplier()) && beamsToCap < 200) {
    player->RecordBeam(Killed(1), true, true);
    ++beamsToCap;
  }
  ASSERT_TRUE(fake.Reported(Achievements::cgcMaxMultiplier()));
  EXPECT_EQ(player->scores().state().streakMultiplier, player->streakMultiplierCap);
  // The beam that lifted it was the first at the cap; the next ones keep it there quietly.
  fake.progressReports.clear();
  player->RecordBeam(Killed(1), true, true);
  EXPECT_FALSE(fake.Reported(Achievements::cgcMaxMultiplier()));
}

TEST_F(FieldTriggers, RoundFiftyCompleted) {
  player->scores().RecordCompletedRound(49);
  EXPECT_FALSE(fake.Reported(Achievements::cgcDiscoverNonColor()));
  player->scores().RecordCompletedRound(50);
  EXPECT_TRUE(fake.Reported(Achievements::cgcDiscoverNonColor()));
}

TEST_F(FieldTriggers, MegaWolfWhenItsDeathClipEnds) {
  game::Enemy* plain = Wolf(300, {0, 1, 0, 1});
  game::Enemy* mega = Wolf(200, {1, 0, 0, 1});
  mega->isMegaWolf = true;
  plain->Kill(game::Enemy::eDeathType::Normal);
  mega->Kill(game::Enemy::eDeathType::Lightning);
  eng::Ref<game::Enemy> megaRef(mega);
  Step(2);
  EXPECT_FALSE(fake.Reported(Achievements::cgcDefeatedMegaWolf()));  // still falling
  for (int i = 0; i < 600 && megaRef; ++i) Step();
  ASSERT_FALSE(megaRef);
  EXPECT_TRUE(fake.Reported(Achievements::cgcDefeatedMegaWolf()));
}

TEST_F(FieldTriggers, CloseCallNeedsTheBiteStartedAndNoShield) {
  struct Case {
    const char* name;
    bool biteStarted;
    game::Enemy::eDeathType death;
    int sheepHealth;
    bool unlocks;
  };
  for (const Case c : {Case{"killed after the bite began", true, game::Enemy::eDeathType::Normal, 1, true},
                       Case{"no bite", false, game::Enemy::eDeathType::Normal, 1, false},
                       Case{"the shield's kill", true, game::Enemy::eDeathType::Shield, 1, false},
                       Case{"the sheep already lost", true, game::Enemy::eDeathType::Normal, 0, false}}) {
    SCOPED_TRACE(c.name);
    fake.progressReports.clear();
    player->health()->number = c.sheepHealth;
    game::Enemy* wolf = Wolf(-400, {1, 0, 0, 1});
    auto* events = wolf->gameObject()->GetBehaviourInChildren<game::WolfSpriteAnimationEvent>(true);
    ASSERT_NE(events, nullptr);
    if (c.biteStarted) events->NotifyBiteAchievementStart();
    Step(2);
    EXPECT_FALSE(fake.Reported(Achievements::cgcCloseCall()));  // alive: not yet
    wolf->Kill(c.death);
    Step(3);
    EXPECT_EQ(fake.Reported(Achievements::cgcCloseCall()), c.unlocks);
    player->health()->number = 1;
  }
}

}  // namespace
