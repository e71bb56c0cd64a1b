#include "game/services/SocialServices.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "game/frame/DailyChallenge.h"
#include "game/frame/GameRoot.h"
#include "game/frame/Utilities.h"
#include "game/services/Achievements.h"

namespace game {

namespace {

// What one scene knows of the service. Answers hold it weakly: an answer that arrives
// after its scene is gone, or after ResetState, belongs to a run that is over.
struct Records {
  std::map<std::string, eng::AchievementRecord> achievements;
  bool received = false;  // a load has answered
  bool authenticating = false;
  eng::ServiceBackoff signInBackoff, loadBackoff;
  int generation = 0;
};
struct RecordsInScene : eng::SceneState {
  std::shared_ptr<Records> records = std::make_shared<Records>();
};
std::shared_ptr<Records>& HereShared() { return eng::Scene::CurrentState<RecordsInScene>().records; }
Records& Here() { return *HereShared(); }

// An answer for the scene that asks now: `fn(records, args...)` runs with that scene as the
// current one, if its records are still those of the run that asked.
template <class F>
auto Answer(F fn) {
  eng::Scene* scene = eng::Scene::Current();
  std::weak_ptr<Records> asked = HereShared();
  const int generation = Here().generation;
  return [scene, asked, generation, fn](auto&&... args) {
    std::shared_ptr<Records> r = asked.lock();
    if (!r || r->generation != generation) return;
    eng::Scene::Scope scope(scene);
    fn(*r, std::forward<decltype(args)>(args)...);
  };
}

// Null while no client is active, so callers test the result or rely on a preceding
// IsUserAuthenticated.
eng::GamesServiceClient* Client() { return eng::GamesService::Active(); }

// 100, 37.5: the shortest form that reads back the same.
std::string Percent(double p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", p);
  return buf;
}

}  // namespace

void SocialServices::Log(const std::string& message) { eng::Log::Info(message); }
void SocialServices::LogWarning(const std::string& message) { eng::Log::Warning(message); }

std::map<std::string, eng::AchievementRecord>& SocialServices::achievements() { return Here().achievements; }
bool SocialServices::receivedLoadedAchievementsAtLeastOnce() { return Here().received; }

void SocialServices::ResetState() {
  Records fresh;
  fresh.generation = Here().generation + 1;
  Here() = std::move(fresh);
}

void SocialServices::Initialize() {
  eng::GamesService::Activate();
  GetInstance();  // the scene object that delivers the answers each frame
  eng::GamesServiceClient* client = Client();
  if (!client) return;
  client->SetDebugLogging(true);
  // The service's screens go in the panel the scene keeps for them.
  if (eng::GameObject* ui = GameRoot::UIRootObject())
    if (eng::GameObject* panel = Utilities::FindInChildren(ui, cHighScorePanelName))
      client->SetScreenParent(panel);
  Authenticate();
}

void SocialServices::Authenticate() {
  eng::GamesServiceClient* client = Client();
  if (!client || client->IsAuthenticated()) return;
  // A sign-in already asked for answers once; asking again would only answer twice.
  if (Here().authenticating) return;
  Here().authenticating = true;
  client->Authenticate(Answer([](Records& r, const eng::ServiceResult& result) {
    r.authenticating = false;
    if (!result.ok()) {
      // Said once; a store that is only busy or full for now is asked again later.
      if (r.signInBackoff.failures() == 0) Log("Failed to authenticate");
      if (result.retryable()) Retry(r.signInBackoff, result, &SocialServices::Authenticate);
      return;
    }
    if (r.signInBackoff.failures() > 0) Log("Signed in after " + std::to_string(r.signInBackoff.failures() + 1) + " tries");
    r.signInBackoff.Reset();
    Log("Authenticated, checking achievements");
    LoadAchievements();
  }));
}

void SocialServices::Retry(eng::ServiceBackoff& backoff, const eng::ServiceResult& failure, void (*what)()) {
  const double wait = backoff.Next(failure);
  if (SocialServices* self = GetInstance()) self->StartSequence(self->RetryLater(wait, Here().generation, what));
}

eng::Sequence SocialServices::RetryLater(double seconds, int generation, void (*what)()) {
  co_await eng::RealSeconds{static_cast<float>(seconds)};
  if (generation == Here().generation) what();
}

bool SocialServices::IsUserAuthenticated() {
  eng::GamesServiceClient* client = Client();
  return client && client->IsAuthenticated();
}

bool SocialServices::AddAchievementProgress(const std::string& id, double pctToAdd) {
  double progress = pctToAdd;
  std::map<std::string, eng::AchievementRecord>& achievements = Here().achievements;
  if (auto it = achievements.find(id); it != achievements.end()) progress += it->second.percentCompleted;
  return ReportAchievementProgress(id, std::min(100.0, progress));
}

bool SocialServices::ReportAchievementProgress(const std::string& id, double progress) {
  if (!IsUserAuthenticated()) return false;
  if (IsAchievementComplete(id) || !Here().received) {
    Log("Achievement already complete");
    return true;
  }
  std::map<std::string, eng::AchievementRecord>& achievements = Here().achievements;
  if (auto it = achievements.find(id); it != achievements.end()) {
    it->second.percentCompleted = progress;
  } else {
    eng::AchievementRecord record;
    record.id = id;
    record.percentCompleted = progress;
    achievements[id] = record;
  }
  auto answered = std::make_shared<int>(0);  // 0 waiting, 1 success, -1 failure
  auto reported = Answer([](Records&, const eng::ServiceResult& result) {
    if (result.ok()) {
      Log("Successfully reported progress");
      LoadAchievements();
    } else {
      Log("Failed to report progress");
    }
  });
  Client()->ReportProgress(id, progress, [answered, reported](const eng::ServiceResult& result) {
    *answered = result.ok() ? 1 : -1;
    reported(result);
  });
  return *answered == 1;
}

bool SocialServices::IsAchievementComplete(const std::string& id) {
  for (const auto& [key, record] : Here().achievements)
    if (record.id == id && record.completed) return true;
  return false;
}

void SocialServices::LoadAchievements() {
  eng::GamesServiceClient* client = Client();
  if (!client) return;
  client->LoadAchievements(Answer([](Records& r, const eng::ServiceResult& result,
                                     std::vector<eng::AchievementRecord> list) {
    if (!result.ok()) {
      // A failed load is not "no records": the window before the first load stays open,
      // and a load that may work later is asked again.
      if (r.loadBackoff.failures() == 0)
        LogWarning("SocialServices:LoadAchievements: the service could not load the achievements (" +
                   std::string(eng::ServiceResult::StatusName(result.status)) + ": " + result.message + ")");
      if (result.retryable()) Retry(r.loadBackoff, result, &SocialServices::LoadAchievements);
      return;
    }
    if (r.loadBackoff.failures() > 0) Log("SocialServices:LoadAchievements: the achievements loaded again");
    r.loadBackoff.Reset();
    r.received = true;
    std::map<std::string, eng::AchievementRecord>& achievements = r.achievements;
    if (list.empty()) {
      Log("No new completed achievements found");
      return;
    }
    Log("Got " + std::to_string(list.size()) + " complete achievements");
    for (eng::AchievementRecord& received : list) {
      if (received.id.empty()) continue;
      auto it = achievements.find(received.id);
      if (it != achievements.end()) {
        const double previous = it->second.percentCompleted;
        if (previous > received.percentCompleted) {
          LogWarning("Previous achievement record was better than received achievement progress, prev = " +
                     Percent(previous) + ", received = " +
                     Percent(received.percentCompleted));
          received.percentCompleted = previous;
        }
        it->second = received;
      } else {
        achievements[received.id] = received;
      }
    }
  }));
}

void SocialServices::SubmitHighScore(int64_t score, eGameStateType gameType) {
  if (!IsUserAuthenticated()) {
    Log("Attempted to submit a high score but the user isn't authenticated, aborting");
    return;
  }
  if (SocialServices* self = GetInstance()) self->StartSequence(self->SubmissionSequence(score, BoardForRun(gameType)));
}

void SocialServices::Update() {
  // A proven score's place on the world's board can earn what only that board shows.
  if (eng::GamesServiceClient* client = Client()) Achievements::EvaluateSubmission(client->LastSubmission());
}

std::string SocialServices::BoardForRun(eGameStateType gameType) {
  // The day's run has a board of its own for the day it started on.
  if (gameType == eGameStateType::Challenge && DailyChallenge::RunIsDaily()) return daily::BoardId(DailyChallenge::RunDay());
  return GameRoot::GetLeaderboardNameForGameType(gameType);
}

// The score stays here, in memory, until the service has it: a store that is locked, full
// or read-only for now gets it when it can take it again, asked after a wait that doubles
// up to a minute. The failure is said once, and once more when it clears.
eng::Sequence SocialServices::SubmissionSequence(int64_t score, std::string board) {
  struct State {
    bool succeeded = false;
    bool requested = false;
    bool failed = false;  // the last answer
    eng::ServiceResult failure;
  };
  auto state = std::make_shared<State>();
  eng::ServiceBackoff backoff;
  for (;;) {
    if (state->succeeded || !IsUserAuthenticated()) co_return;
    if (!state->requested) {
      state->requested = true;
      if (backoff.failures() == 0) Log("Submitting high score to table " + board);
      const int tries = backoff.failures();
      Client()->ReportScore(score, board, [state, board, tries](const eng::ServiceResult& result) {
        state->requested = false;
        state->failed = !result.ok();
        state->failure = result;
        if (result.ok()) {
          Log(tries == 0 ? std::string("Successfully submitted high score")
                         : "Successfully submitted high score, kept after " + std::to_string(tries + 1) + " tries");
          state->succeeded = true;
        } else if (tries == 0) {
          LogWarning("SocialServices: the high score for table " + board + " could not be submitted (" +
                     eng::ServiceResult::StatusName(result.status) + ": " + result.message + ")" +
                     (result.retryable() ? "; keeping it and trying again" : "; giving it up"));
        }
      });
    }
    co_await eng::NextFrame{};
    if (!state->requested && state->failed) {
      if (!state->failure.retryable()) co_return;
      co_await eng::RealSeconds{static_cast<float>(backoff.Next(state->failure))};
      state->failed = false;
    }
  }
}

void SocialServices::ShowLeaderboardsUI(eGameStateType gameType, bool toSpecificBoard) {
  Initialize();
  eng::GamesServiceClient* client = Client();
  if (!client) return;
  if (toSpecificBoard)
    client->ShowLeaderboardUI(BoardForRun(gameType));
  else
    client->ShowAllLeaderboardsUI();
}

void SocialServices::ShowAchievementsUI() {
  Initialize();
  if (eng::GamesServiceClient* client = Client()) client->ShowAchievementsUI();
}

std::string SocialServices::PlayerName() {
  eng::GamesServiceClient* client = Client();
  return client && client->IsAuthenticated() ? client->LocalUserName() : std::string();
}

std::string SocialServices::CleanPlayerName(const std::string& typed) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = typed.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  // `first` exists, so a last non-blank exists too: two blanks, Ann and a blank give first 2, last
  // 4 and length 3.
  std::string name = typed.substr(first, typed.find_last_not_of(blanks) - first + 1);
  // Cut at a whole character, never inside one.
  size_t chars = 0;
  // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). With 25 two-byte letters,
  // the 25th starts at i = 48, and cutting there keeps 24 whole letters in 48 bytes.
  for (size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (chars == cMaxPlayerNameLength) {
      name.resize(i);
      break;
    }
    ++chars;
  }
  // A cut may leave blanks at the new end.
  name.erase(name.find_last_not_of(blanks) + 1);
  return name;
}

void SocialServices::SetPlayerName(const std::string& typed) {
  const std::string name = CleanPlayerName(typed);
  eng::GamesServiceClient* client = Client();
  if (name.empty() || !client || !client->IsAuthenticated() || name == client->LocalUserName()) return;
  client->SetLocalUserName(name, [name](const eng::ServiceResult& result) {
    if (!result.ok()) LogWarning("SocialServices:SetPlayerName: the service did not keep the name " + name);
  });
}

}  // namespace game
