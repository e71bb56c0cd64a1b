// Each game owns the data it was started on and the games service it talks to: two sessions
// on two data folders and two stores, stepped in turn in one process, each read only their
// own board ids, achievement ids, achievement records, tuning and encounters, and keep their
// scores and achievements in their own store, before, during and after the other runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/core/Scene.h"
#include "engine/services/LocalGamesService.h"
#include "game/GameData.h"
#include "game/frame/GameRoot.h"
#include "game/services/Achievements.h"
#include "game/services/ServiceCatalog.h"
#include "game/services/SocialServices.h"
#include "game/spawning/BrindleTweakables.h"
#include "game/spawning/EncounterLibrary.h"
#include "tests/support/TempPath.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces every `from` in the file by `to`; the file must hold at least one.
void Rewrite(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = Read(file);
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  std::ofstream(file) << text;
}

struct TempData {
  fs::path dir = fs::temp_directory_path() / ("tufton-game-data-" + std::to_string(::getpid()));
  TempData() {
    fs::remove_all(dir);
    fs::copy(std::string(TUFTON_SOURCE_DIR) + "/data", dir, fs::copy_options::recursive);
  }
  ~TempData() { fs::remove_all(dir); }
};

void Configure(app::Session& s, const std::string& dataDir, const std::string& store) {
  s.UseService<eng::LocalGamesService>(store);
  s.dataDir = dataDir;
  s.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
  s.headless = true;
  s.draw = false;
  s.seed = 5;
  s.mode = app::StartMode::Challenge;
  s.autoplay = true;
}

struct Seen {
  std::string challenge, insanity, daily, closeCall;
  int maxPointsPerRound = 0;
  size_t encounters = 0;
  bool hasRecord = false;
};

// What the game's code reads while `session`'s scene runs.
Seen SeenBy(app::Session& session) {
  eng::Scene::Scope running(&session.scene());
  Seen s;
  s.challenge = game::GameRoot::LeaderboardChallengeId();
  s.insanity = game::GameRoot::GetLeaderboardNameForGameType(game::eGameStateType::Insanity);
  s.daily = game::GameRoot::LeaderboardDailyId();
  s.closeCall = game::Achievements::cgcCloseCall();
  if (const game::BrindleTweakables* tuning = game::BrindleTweakables::Instance())
    s.maxPointsPerRound = tuning->maxPointsPerRound;
  if (const game::EncounterLibrary* library = game::EncounterLibrary::Instance()) s.encounters = library->all().size();
  s.hasRecord = game::SocialServices::achievements().count("only-here") > 0;
  return s;
}

// The scores on `board` as the game running in `session` reads them from its service.
std::vector<int64_t> ScoresOn(app::Session& session, const std::string& board) {
  auto got = std::make_shared<std::optional<std::vector<int64_t>>>();
  {
    eng::Scene::Scope running(&session.scene());
    eng::GamesServiceClient* client = eng::GamesService::Active();
    if (!client) return {};
    client->LoadScores(board, 10, [got](const eng::ServiceResult& r, eng::LeaderboardPage page) {
      got->emplace();
      if (r.ok())
        for (const eng::LeaderboardEntry& e : page.top) (*got)->push_back(e.score);
    });
  }
  for (int i = 0; i < 30 && !*got; ++i) EXPECT_TRUE(session.Frame());
  EXPECT_TRUE(got->has_value()) << "no answer from the service of " << board;
  return got->value_or(std::vector<int64_t>{});
}

bool Has(const std::vector<int64_t>& scores, int64_t score) {
  return std::find(scores.begin(), scores.end(), score) != scores.end();
}

}  // namespace

TEST(GameData, TwoSessionsOnTwoDataFoldersEachSeeOnlyTheirOwn) {
  TempData other;
  Rewrite(other.dir / "services.json", "tufton.leaderboard.", "other.board.");
  Rewrite(other.dir / "services.json", "tufton.achievement.", "other.award.");
  Rewrite(other.dir / "tweakables.json", "\"maxPointsPerRound\": 10000", "\"maxPointsPerRound\": 777");

  const std::string ownDir = std::string(TUFTON_SOURCE_DIR) + "/data";
  std::string error;
  const std::unique_ptr<game::GameData> own = game::LoadGameData(ownDir, error);
  ASSERT_NE(own, nullptr) << error;
  const Seen wantA{own->catalog.ChallengeBoard(), own->catalog.InsanityBoard(), own->catalog.DailyBoard(),
                   own->catalog.ids.cgcCloseCall, own->tuning->maxPointsPerRound, own->encounters->all().size(), true};
  ASSERT_EQ(wantA.challenge.rfind("tufton.leaderboard.", 0), 0u);
  ASSERT_EQ(wantA.closeCall.rfind("tufton.achievement.", 0), 0u);
  ASSERT_NE(wantA.maxPointsPerRound, 777);
  Seen wantB = wantA;
  for (std::string* id : {&wantB.challenge, &wantB.insanity, &wantB.daily})
    id->replace(0, std::string("tufton.leaderboard.").size(), "other.board.");
  wantB.closeCall.replace(0, std::string("tufton.achievement.").size(), "other.award.");
  wantB.maxPointsPerRound = 777;
  wantB.hasRecord = false;

  app::Session a, b;
  Configure(a, ownDir, TestTempPath("own-games.db").string());
  Configure(b, other.dir.string(), TestTempPath("other-games.db").string());
  ASSERT_TRUE(a.Start({}, error)) << error;
  {
    // A record only the first game knows of: the second must not see it.
    eng::Scene::Scope running(&a.scene());
    game::SocialServices::achievements()["only-here"] = {"only-here", 50, false, 0};
  }
  ASSERT_TRUE(b.Start({}, error)) << error;
  // Each store takes the ids of its own game's data, as the program sets it up.
  for (app::Session* s : {&a, &b})
    static_cast<eng::LocalGamesService&>(*s->service)
        .SetCatalog(s->data().catalog.achievements, s->data().catalog.leaderboards);

  auto expectOwn = [&](const char* when) {
    const Seen pairs[2][2] = {{SeenBy(a), wantA}, {SeenBy(b), wantB}};
    for (int k = 0; k < 2; ++k) {
      const Seen& seen = pairs[k][0];
      const Seen& want = pairs[k][1];
      EXPECT_EQ(seen.challenge, want.challenge) << "game " << k << ", " << when;
      EXPECT_EQ(seen.insanity, want.insanity) << "game " << k << ", " << when;
      EXPECT_EQ(seen.daily, want.daily) << "game " << k << ", " << when;
      EXPECT_EQ(seen.closeCall, want.closeCall) << "game " << k << ", " << when;
      EXPECT_EQ(seen.maxPointsPerRound, want.maxPointsPerRound) << "game " << k << ", " << when;
      EXPECT_EQ(seen.encounters, want.encounters) << "game " << k << ", " << when;
      EXPECT_EQ(seen.hasRecord, want.hasRecord) << "game " << k << ", " << when;
    }
  };
  expectOwn("after both started");
  for (int i = 0; i < 120; ++i) {
    ASSERT_TRUE(a.Frame());
    ASSERT_TRUE(b.Frame());
  }
  expectOwn("after both played");

  // Each game keeps a score and an award of its own, in its own store.
  struct Kept {
    app::Session& session;
    int64_t score;
    const Seen& want;
    const char* foreignAward;  // what the other game's awards are called
  };
  const Kept kept[2] = {{a, 1234, wantA, "other.award."}, {b, 4321, wantB, "tufton.achievement."}};
  for (const Kept& k : kept) {
    eng::Scene::Scope running(&k.session.scene());
    ASSERT_TRUE(game::SocialServices::IsUserAuthenticated());
    game::SocialServices::SubmitHighScore(k.score, game::eGameStateType::Challenge);
    game::SocialServices::ReportAchievementProgress(k.want.closeCall, 100);
  }
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(a.Frame());
    ASSERT_TRUE(b.Frame());
  }
  for (int k = 0; k < 2; ++k) {
    const Kept& mine = kept[k];
    const Kept& theirs = kept[1 - k];
    const std::vector<int64_t> board = ScoresOn(mine.session, mine.want.challenge);
    EXPECT_TRUE(Has(board, mine.score)) << "game " << k << " lost its own score";
    EXPECT_FALSE(Has(board, theirs.score)) << "game " << k << " sees the other's score";
    eng::Scene::Scope running(&mine.session.scene());
    const auto& records = game::SocialServices::achievements();
    const auto award = records.find(mine.want.closeCall);
    EXPECT_TRUE(award != records.end() && award->second.completed) << "game " << k << " lost its own award";
    for (const auto& [id, record] : records)
      EXPECT_NE(id.rfind(mine.foreignAward, 0), 0u) << "game " << k << " sees the other's award " << id;
  }
  b.Stop();
  const Seen seen = SeenBy(a);
  EXPECT_EQ(seen.challenge, wantA.challenge) << "the first game's data went with the second";
  EXPECT_EQ(seen.maxPointsPerRound, wantA.maxPointsPerRound);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(a.Frame());
}

// A data folder that fails to load names the file and leaves no half-loaded value.
TEST(GameData, BadDataLoadsNothingAndSaysWhere) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
  };
  for (const Case c : {Case{"services.json", "\"challenge\": {\"id\"", "\"challenge\": {\"idd\""},
                       Case{"tweakables.json", "\"maxPointsPerRound\": 10000", "\"maxPointsPerRound\": \"many\""},
                       Case{"palette.json", "#FFE61A", "yellow"}}) {
    TempData bad;
    Rewrite(bad.dir / c.file, c.from, c.to);
    std::string error;
    EXPECT_EQ(game::LoadGameData(bad.dir.string(), error), nullptr) << c.file;
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
  }
}
