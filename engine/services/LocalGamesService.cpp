/*
 * Does the store work inside each call and puts only the answer off: Later queues a callback in
 * due_, and Pump runs the queue. Authenticate must come first and be pumped, because the other
 * requests check authenticated_, which changes only when that answer runs. Progress and scores are
 * also checked against the catalog before they reach the store. The screens are made on first need
 * by EnsureScreens, which the unlock notices use as well.
 */
#include "engine/services/LocalGamesService.h"

#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/ServiceScreens.h"
#include "engine/ui/UIRoot.h"

namespace eng {

LocalGamesService::LocalGamesService(std::string databasePath) : path_(std::move(databasePath)) {
  clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

LocalGamesService::~LocalGamesService() {
  // Clears the registration only if it is still ours; SetPlatformClient then also drops the active
  // pointer when it matches.
  if (GamesService::PlatformClient() == this) GamesService::SetPlatformClient(nullptr);
}

void LocalGamesService::SetCatalog(std::vector<AchievementDefinition> achievements,
                                   std::vector<LeaderboardDefinition> boards) {
  achievements_ = std::move(achievements);
  boards_ = std::move(boards);
}

const LeaderboardDefinition* LocalGamesService::FindBoard(const std::string& id) const {
  for (const auto& b : boards_)
    if (b.id == id) return &b;
  return nullptr;
}

const AchievementDefinition* LocalGamesService::FindAchievement(const std::string& id) const {
  for (const auto& a : achievements_)
    if (a.id == id) return &a;
  return nullptr;
}

void LocalGamesService::Later(std::function<void()> answer) { due_.push_back(std::move(answer)); }

void LocalGamesService::Trace(const std::string& what) const {
  if (debug_) Log::Info("[TRACE] LocalGamesService: " + what);
}

void LocalGamesService::Pump() {
  // Answers queued while these run wait for the next frame.
  std::vector<std::function<void()>> now;
  // The swap empties due_ before the first callback runs, so a callback can call Later without
  // disturbing the list being walked.
  now.swap(due_);
  for (auto& answer : now) answer();
}

void LocalGamesService::Authenticate(std::function<void(bool)> done) {
  Trace("sign-in");
  // A store that is already open is used again, so a second sign-in does not reload the file.
  const bool ok = store_.IsOpen() || store_.Open(path_);
  if (ok) {
    // With no stored name, or an empty one, name_ keeps its present value, at first cDefaultName.
    if (auto kept = store_.LocalName(); kept && !kept->empty()) name_ = *kept;
  } else {
    Log::Error("LocalGamesService:Authenticate: the games store at " + path_ + " cannot be opened; playing signed out");
  }
  Later([this, ok, done] {
    authenticated_ = ok;
    if (done) done(ok);
  });
}

void LocalGamesService::SetLocalUserName(const std::string& name, std::function<void(bool)> done) {
  // The tests run left to right, so a signed-out call or an empty name never reaches the store.
  // name_ changes at once, ahead of the answer.
  const bool ok = authenticated_ && !name.empty() && store_.SetLocalName(name);
  if (ok) name_ = name;
  Trace("name set");
  Later([ok, done] {
    if (done) done(ok);
  });
}

void LocalGamesService::ReportProgress(const std::string& id, double percent, std::function<void(bool)> done) {
  bool ok = false;
  const AchievementDefinition* def = FindAchievement(id);
  if (!authenticated_) {
    Trace("progress refused: signed out");
  } else if (!def) {
    Log::Warning("LocalGamesService:ReportProgress: no achievement has the id '" + id + "'");
  } else {
    // Read before the store is updated; afterwards a first completion would look the same as a
    // repeated one.
    bool wasComplete = false;
    for (const auto& r : store_.Achievements())
      if (r.id == id) wasComplete = r.completed;
    ok = store_.ReportProgress(id, percent, clock());
    // The notice appears once the store has kept the progress. If no screens can be made, the
    // achievement still counts and only the notice is lost.
    if (ok && !wasComplete && percent >= 100)
      if (ServiceScreens* s = EnsureScreens()) s->AnnounceUnlocked(*def);
  }
  Trace("progress " + id);
  Later([ok, done] {
    if (done) done(ok);
  });
}

void LocalGamesService::LoadAchievements(std::function<void(std::vector<AchievementRecord>)> done) {
  std::vector<AchievementRecord> list;
  if (authenticated_) list = store_.Achievements();
  Trace("achievements loaded");
  // Each answer runs once, so the list can be moved out of the lambda, which has to be mutable for
  // that.
  Later([list = std::move(list), done]() mutable {
    if (done) done(std::move(list));
  });
}

// Success means the store took the call, which includes a score too low to replace the player's
// best.
void LocalGamesService::ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) {
  bool ok = false;
  if (!authenticated_)
    Trace("score refused: signed out");
  else if (!FindBoard(board))
    Log::Warning("LocalGamesService:ReportScore: no leaderboard has the id '" + board + "'");
  else
    ok = store_.SubmitScore(board, name_, score, clock());
  Trace("score " + std::to_string(score) + " to " + board);
  Later([ok, done] {
    if (done) done(ok);
  });
}

LeaderboardPage LocalGamesService::Page(const std::string& board, int count) {
  LeaderboardPage page;
  if (!authenticated_) return page;
  page.top = store_.Top(board, count);
  // Looked up apart from the top list, so a player ranked 73rd still gets an entry when count is
  // 50.
  if (auto mine = store_.EntryOf(board, name_)) {
    page.hasLocalEntry = true;
    page.localEntry = *mine;
  }
  return page;
}

void LocalGamesService::LoadScores(const std::string& board, int count,
                                   std::function<void(bool, LeaderboardPage)> done) {
  const bool ok = authenticated_ && FindBoard(board);
  // The page is taken now, so scores sent before the answer runs are not in it.
  LeaderboardPage page = ok ? Page(board, count) : LeaderboardPage{};
  Later([ok, page = std::move(page), done]() mutable {
    if (done) done(ok, std::move(page));
  });
}

// Screens already made stay where they are until EnsureScreens next runs and finds a different
// parent.
void LocalGamesService::SetScreenParent(GameObject* parent) { parent_ = Ref<GameObject>(parent); }

ServiceScreens* LocalGamesService::screens() const { return screens_.get(); }

ServiceScreens* LocalGamesService::EnsureScreens() {
  // Existing screens serve again unless a parent was set and they hang under another one.
  if (screens_ && (!parent_ || screens_->gameObject()->parent() == parent_.get())) return screens_.get();
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  GameObject* parent = parent_.get();
  if (!parent)
    if (UIRoot* root = scene->FindBehaviour<UIRoot>(true)) parent = root->gameObject();
  if (!parent) return nullptr;
  // The old screens go only once a new parent is known, so the early returns above leave them in
  // place.
  if (screens_) scene->Destroy(screens_->gameObject());
  GameObject* host = scene->CreateObject("GamesServiceScreens", parent);
  host->SetLayer(parent->layer());
  screens_ = Ref<ServiceScreens>(host->AddBehaviour<ServiceScreens>());
  screens_->service = this;
  return screens_.get();
}

void LocalGamesService::ShowLeaderboardUI(const std::string& board) {
  if (ServiceScreens* s = EnsureScreens()) s->ShowBoards(board, false);
}

void LocalGamesService::ShowAllLeaderboardsUI() {
  // Opens on the first board of the catalog, or with an empty id when there is none.
  if (ServiceScreens* s = EnsureScreens()) s->ShowBoards(boards_.empty() ? std::string() : boards_[0].id, true);
}

void LocalGamesService::PreviewUnlockNotice(const AchievementDefinition& def) {
  if (ServiceScreens* s = EnsureScreens()) s->AnnounceUnlocked(def);
}

void LocalGamesService::ShowAchievementsUI() {
  if (ServiceScreens* s = EnsureScreens()) s->ShowAchievements();
}

}  // namespace eng
