/*
 * Forwards sign-in, achievement, score and name requests to the active games-service client and
 * folds the answers into static state shared by the whole program. Each request carries a
 * callback, so its outcome may reach this code after the calling method has returned. Sign-in
 * comes first: its success triggers LoadAchievements, and until a list has arrived
 * ReportAchievementProgress forwards nothing. The sign-in and achievement callbacks compare
 * generation numbers to drop answers from before a ResetState. Score submission runs as a sequence
 * on the scene instance, which looks at its outcome once a frame.
 */
#include "game/services/SocialServices.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameStateGameOver.h"
#include "game/frame/GameRoot.h"
#include "game/frame/Utilities.h"

namespace game {

namespace {

// Answers that arrive after ResetState belong to a run that is over.
int gGeneration = 0;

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

void SocialServices::ResetState() {
  achievements.clear();
  receivedLoadedAchievementsAtLeastOnce = false;
  authenticating_ = false;
  // Pending callbacks captured the old number and now return early; otherwise a late answer could
  // refill the map just cleared.
  ++gGeneration;
}

// May be called repeatedly: the screen methods run it each time, and it asks for a sign-in only
// when the player is neither signed in nor waiting for an answer.
void SocialServices::Initialize() {
  eng::GamesService::Activate();
  GetInstance();  // the scene object that delivers the answers each frame
  eng::GamesServiceClient* client = Client();
  if (!client) return;
  client->SetDebugLogging(true);
  // The service's screens go in the panel the scene keeps for them.
  if (eng::GameObject* ui = GameRoot::UIRootObject())
    if (eng::GameObject* panel = Utilities::FindInChildren(ui, GameStateGameOver::cHighScorePanelName))
      client->SetScreenParent(panel);
  if (client->IsAuthenticated()) return;
  // A sign-in already asked for answers once; asking again would only answer twice.
  if (authenticating_) return;
  // Set before the request, because an answer given inside Authenticate would otherwise clear the
  // flag first and leave it stuck at true.
  authenticating_ = true;
  const int generation = gGeneration;
  client->Authenticate([generation](bool success) {
    if (generation != gGeneration) return;
    authenticating_ = false;
    // The flag is already down here, so the next Initialize asks again after a failure.
    if (!success) {
      Log("Failed to authenticate");
      return;
    }
    Log("Authenticated, checking achievements");
    LoadAchievements();
  });
}

bool SocialServices::IsUserAuthenticated() {
  eng::GamesServiceClient* client = Client();
  return client && client->IsAuthenticated();
}

// Adds to the locally known percentage, counting an unknown id as 0, and caps the sum: 80 plus 30
// is reported as 100.
bool SocialServices::AddAchievementProgress(const std::string& id, double pctToAdd) {
  double progress = pctToAdd;
  if (auto it = achievements.find(id); it != achievements.end()) progress += it->second.percentCompleted;
  return ReportAchievementProgress(id, std::min(100.0, progress));
}

// True means there was nothing to send or the service confirmed before this call returned. False
// can also mean that the answer is still on its way.
bool SocialServices::ReportAchievementProgress(const std::string& id, double progress) {
  if (!IsUserAuthenticated()) return false;
  if (IsAchievementComplete(id) || !receivedLoadedAchievementsAtLeastOnce) {
    Log("Achievement already complete");
    return true;
  }
  // The local copy takes the new value before the service answers and keeps it if the report
  // fails. The completed flag is left alone; it comes with the service's list.
  if (auto it = achievements.find(id); it != achievements.end()) {
    it->second.percentCompleted = progress;
  } else {
    eng::AchievementRecord record;
    record.id = id;
    record.percentCompleted = progress;
    achievements[id] = record;
  }
  // Shared with the callback, which may run after this method's locals are gone.
  auto answered = std::make_shared<int>(0);  // 0 waiting, 1 success, -1 failure
  const int generation = gGeneration;
  Client()->ReportProgress(id, progress, [answered, generation](bool success) {
    *answered = success ? 1 : -1;
    if (generation != gGeneration) return;
    if (success) {
      Log("Successfully reported progress");
      // Fetching the list again brings a newly set completed flag into the local copy.
      LoadAchievements();
    } else {
      Log("Failed to report progress");
    }
  });
  return *answered == 1;
}

bool SocialServices::IsAchievementComplete(const std::string& id) {
  for (const auto& [key, record] : achievements)
    if (record.id == id && record.completed) return true;
  return false;
}

// Merges the answer into the local map rather than replacing it, so records the service does not
// mention stay.
void SocialServices::LoadAchievements() {
  eng::GamesServiceClient* client = Client();
  if (!client) return;
  const int generation = gGeneration;
  client->LoadAchievements([generation](std::vector<eng::AchievementRecord> list) {
    if (generation != gGeneration) return;
    // Set for an empty list too; a player without any records would otherwise never get a report
    // through.
    receivedLoadedAchievementsAtLeastOnce = true;
    if (list.empty()) {
      Log("No new completed achievements found");
      return;
    }
    Log("Got " + std::to_string(list.size()) + " complete achievements");
    for (eng::AchievementRecord& received : list) {
      if (received.id.empty()) continue;
      auto it = achievements.find(received.id);
      if (it != achievements.end()) {
        // The higher percentage wins: with 60 here and 40 received, the stored record gets 60 and
        // takes its other fields from the service.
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
  });
}

void SocialServices::SubmitHighScore(int64_t score, eGameStateType gameType) {
  if (!IsUserAuthenticated()) {
    Log("Attempted to submit a high score but the user isn't authenticated, aborting");
    return;
  }
  if (SocialServices* self = GetInstance()) self->StartSequence(self->SubmissionSequence(score, gameType));
}

// Sends one request at a time and waits across frames. A failure clears `requested`, so a later
// pass sends the score again; success or a lost sign-in ends the sequence.
eng::Sequence SocialServices::SubmissionSequence(int64_t score, eGameStateType gameType) {
  struct State {
    bool succeeded = false;
    bool requested = false;
  };
  // Held by both the sequence and the callback, so an answer can still be written after the
  // sequence has ended.
  auto state = std::make_shared<State>();
  for (;;) {
    if (state->succeeded || !IsUserAuthenticated()) co_return;
    if (!state->requested) {
      state->requested = true;
      const std::string& board = GameRoot::GetLeaderboardNameForGameType(gameType);
      Log("Submitting high score to table " + board);
      Client()->ReportScore(score, board, [state](bool success) {
        if (success) Log("Successfully submitted high score");
        state->succeeded = success;
        state->requested = false;
      });
    }
    // Gives Update the chance to deliver the answer; without this pause the loop would spin on a
    // pending request.
    co_await eng::NextFrame{};
  }
}

void SocialServices::ShowLeaderboardsUI(eGameStateType gameType, bool toSpecificBoard) {
  Initialize();
  eng::GamesServiceClient* client = Client();
  if (!client) return;
  if (toSpecificBoard)
    client->ShowLeaderboardUI(GameRoot::GetLeaderboardNameForGameType(gameType));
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

// Compares the cleaned name, so retyping the current one with extra blanks sends nothing. No local
// copy is kept; PlayerName reads the service's own.
void SocialServices::SetPlayerName(const std::string& typed) {
  const std::string name = CleanPlayerName(typed);
  eng::GamesServiceClient* client = Client();
  if (name.empty() || !client || !client->IsAuthenticated() || name == client->LocalUserName()) return;
  client->SetLocalUserName(name, [name](bool success) {
    if (!success) LogWarning("SocialServices:SetPlayerName: the service did not keep the name " + name);
  });
}

}  // namespace game
