#include "engine/services/LocalGamesService.h"

#include <ctime>
#include <optional>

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
  worker_.WaitIdle();
}

void LocalGamesService::SetCatalog(std::vector<AchievementDefinition> achievements,
                                   std::vector<LeaderboardDefinition> boards) {
  achievements_ = std::move(achievements);
  boards_ = std::move(boards);
}

const LeaderboardDefinition* LocalGamesService::FindBoard(const std::string& id) const {
  for (const auto& b : boards_)
    if (b.id == id) return &b;
  // A day of a board kept per day is that board.
  std::string base;
  int64_t day = 0;
  if (SplitDayBoardId(id, base, day))
    for (const auto& b : boards_)
      if (b.id == base && b.period == "day") return &b;
  return nullptr;
}

bool LocalGamesService::AcceptsScores(const std::string& id) const {
  // A board kept per day takes its scores on the board of one day, never on itself.
  const LeaderboardDefinition* def = FindBoard(id);
  return def && (def->period.empty() || def->id != id);
}

const AchievementDefinition* LocalGamesService::FindAchievement(const std::string& id) const {
  for (const auto& a : achievements_)
    if (a.id == id) return &a;
  return nullptr;
}

template <typename Result>
void LocalGamesService::OnStore(Done timedOut, std::function<Result()> work, std::function<void(Result)> answer) {
  const ServiceRequests::Ticket ticket = requests_.Open(std::move(timedOut), steadyClock());
  worker_.Post([this, ticket, work = std::move(work), answer = std::move(answer)] {
    Log::Hold hold;  // the store's lines are written on the game thread, with the answer
    Result result = work();
    std::vector<Log::Line> lines = hold.Take();
    requests_.Answer(ticket, [result = std::move(result), lines = std::move(lines), answer] {
      Log::Write(lines);
      answer(result);
    });
  });
}

void LocalGamesService::AnswerNow(const Done& done, ServiceResult result) {
  const ServiceRequests::Ticket ticket = requests_.Open(done, steadyClock());
  requests_.Answer(ticket, [done, result = std::move(result)] {
    if (done) done(result);
  });
}

ServiceResult LocalGamesService::StoreFailure() const {
  return ServiceResult::Failure(ServiceStatus::Unavailable,
                                store_.lastError().empty() ? "the games store cannot be written" : store_.lastError());
}

void LocalGamesService::Trace(const std::string& what) const {
  if (debug_) Log::Info("[TRACE] LocalGamesService: " + what);
}

void LocalGamesService::Pump() {
  if (lockstep_) worker_.WaitIdle();
  worker_.RunQueued();  // where there is no thread for it
  requests_.Pump(steadyClock());
}

void LocalGamesService::Authenticate(Done done) {
  Trace("sign-in");
  struct SignIn {
    ServiceResult result;
    std::optional<std::string> name;
    std::vector<Log::Line> lines;  // what the store said while opening
    bool sayFailure = false;       // a failure not said yet (a store that stays locked says it once)
  };
  OnStore<SignIn>(
      done,
      [this] {
        SignIn s;
        if (!store_.IsOpen()) {
          Log::Hold hold;
          const bool opened = store_.Open(path_);
          s.lines = hold.Take();
          if (!opened) {
            s.result = ServiceResult::Failure(store_.openRefused() ? ServiceStatus::Refused : ServiceStatus::Unavailable,
                                              store_.lastError());
            std::vector<Log::Line> said = s.lines;
            said.push_back({LogLevel::Error, store_.lastError()});
            const auto same = [](const std::vector<Log::Line>& a, const std::vector<Log::Line>& b) {
              if (a.size() != b.size()) return false;
              for (size_t i = 0; i < a.size(); ++i)
                if (a[i].text != b[i].text) return false;
              return true;
            };
            s.sayFailure = !same(said, lastFailedOpen_);
            if (!s.sayFailure) s.lines.clear();
            lastFailedOpen_ = std::move(said);
            return s;
          }
          lastFailedOpen_.clear();
        }
        s.name = store_.LocalName();
        return s;
      },
      [this, done](SignIn s) {
        Log::Write(s.lines);
        if (s.result.ok()) {
          authenticated_ = true;
          if (s.name && !s.name->empty()) name_ = *s.name;
        } else if (s.sayFailure) {
          Log::Error("LocalGamesService:Authenticate: cannot open the games store at " + path_ + ": " + s.result.message +
                     "; playing signed out");
        }
        if (done) done(s.result);
      });
}

void LocalGamesService::SetLocalUserName(const std::string& name, Done done) {
  if (!authenticated_ || name.empty()) {
    AnswerNow(done, ServiceResult::Failure(ServiceStatus::Refused, authenticated_ ? "an empty name" : "signed out"));
    return;
  }
  name_ = name;  // scores asked for from now on go under it
  Trace("name set");
  OnStore<ServiceResult>(
      done, [this, name] { return store_.SetLocalName(name) ? ServiceResult::Success() : StoreFailure(); },
      [done](ServiceResult r) {
        if (done) done(r);
      });
}

void LocalGamesService::ReportProgress(const std::string& id, double percent, Done done) {
  const AchievementDefinition* def = FindAchievement(id);
  if (!authenticated_) {
    Trace("progress refused: signed out");
    AnswerNow(done, ServiceResult::Failure(ServiceStatus::Refused, "signed out"));
    return;
  }
  if (!def) {
    Log::Warning("LocalGamesService:ReportProgress: no achievement has the id '" + id + "'");
    AnswerNow(done, ServiceResult::Failure(ServiceStatus::Refused, "no achievement has the id '" + id + "'"));
    return;
  }
  Trace("progress " + id);
  struct Reported {
    ServiceResult result;
    bool unlockedNow = false;
  };
  OnStore<Reported>(
      done,
      [this, id, percent, when = clock()] {
        Reported r;
        bool wasComplete = false;
        for (const auto& a : store_.Achievements())
          if (a.id == id) wasComplete = a.completed;
        if (!store_.ReportProgress(id, percent, when)) {
          r.result = StoreFailure();
          return r;
        }
        r.unlockedNow = !wasComplete && percent >= 100;
        return r;
      },
      [this, def = *def, done, announce = announceUnlocks_, collect = collectUnlocks_](Reported r) {
        if (r.unlockedNow && collect) collect->push_back(def);
        else if (r.unlockedNow && announce)
          if (ServiceScreens* s = EnsureScreens()) s->AnnounceUnlocked(def);
        if (done) done(r.result);
      });
}

void LocalGamesService::LoadAchievements(
    std::function<void(const ServiceResult&, std::vector<AchievementRecord>)> done) {
  auto timedOut = [done](const ServiceResult& r) {
    if (done) done(r, {});
  };
  if (!authenticated_) {
    AnswerNow(timedOut, ServiceResult::Failure(ServiceStatus::Refused, "signed out"));
    return;
  }
  struct Loaded {
    ServiceResult result;
    std::vector<AchievementRecord> records;
  };
  OnStore<Loaded>(
      timedOut,
      [this] {
        Loaded l;
        l.records = store_.Achievements();
        if (!store_.lastError().empty()) l.result = StoreFailure();
        return l;
      },
      [this, done](Loaded l) {
        Trace("achievements loaded");
        if (done) done(l.result, std::move(l.records));
      });
}

void LocalGamesService::ReportScore(int64_t score, const std::string& board, Done done) {
  Trace("score " + std::to_string(score) + " to " + board);
  if (!authenticated_) {
    Trace("score refused: signed out");
    AnswerNow(done, ServiceResult::Failure(ServiceStatus::Refused, "signed out"));
    return;
  }
  if (!AcceptsScores(board)) {
    Log::Warning("LocalGamesService:ReportScore: no leaderboard has the id '" + board + "'");
    AnswerNow(done, ServiceResult::Failure(ServiceStatus::Refused, "no leaderboard has the id '" + board + "'"));
    return;
  }
  OnStore<ServiceResult>(
      done,
      [this, score, board, name = name_, when = clock()] {
        return store_.SubmitScore(board, name, score, when) ? ServiceResult::Success() : StoreFailure();
      },
      [this, done, score, board](ServiceResult r) {
        if (r.ok()) lastSubmission_ = {SubmissionState::Where::Local, lastSubmission_.serial + 1, score, board, ""};
        if (done) done(r);
      });
}

void LocalGamesService::KeepReplay(const std::string& board, int64_t score, std::vector<uint8_t> data) {
  if (!authenticated_ || !FindBoard(board)) return;
  OnStore<ServiceResult>(
      {},
      [this, board, score, data = std::move(data), when = clock()] {
        return store_.KeepReplay(board, score, data, when) ? ServiceResult::Success() : StoreFailure();
      },
      [board](ServiceResult r) {
        if (!r.ok()) Log::Warning("LocalGamesService:KeepReplay: the run on " + board + " was not kept: " + r.message);
      });
}

void LocalGamesService::LoadReplay(const std::string& board, const std::string& kind,
                                   std::function<void(const ServiceResult&, std::vector<uint8_t>)> done) {
  auto timedOut = [done](const ServiceResult& r) {
    if (done) done(r, {});
  };
  // A board the catalog does not name simply has none kept.
  if (!authenticated_ || (kind != "last" && kind != "best")) {
    AnswerNow(timedOut, ServiceResult::Failure(ServiceStatus::Refused, authenticated_ ? "no such replay" : "signed out"));
    return;
  }
  struct Found {
    ServiceResult result;
    std::vector<uint8_t> data;
  };
  OnStore<Found>(
      timedOut,
      [this, board, kind] {
        std::optional<std::vector<uint8_t>> data = store_.KeptReplay(board, kind);
        if (!data && !store_.lastError().empty()) return Found{StoreFailure(), {}};
        return Found{ServiceResult::Success(), data.value_or(std::vector<uint8_t>{})};
      },
      [done](Found f) {
        if (done) done(f.result, std::move(f.data));
      });
}

void LocalGamesService::LoadWorldScores(const std::string&, BoardPeriod, int,
                                        std::function<void(const ServiceResult&, LeaderboardPage)> done) {
  AnswerNow([done](const ServiceResult& r) { if (done) done(r, {}); },
            ServiceResult::Failure(ServiceStatus::Refused, "this games service keeps no world boards"));
}

void LocalGamesService::LoadWorldReplay(const std::string&, WorldReplayDone done) {
  AnswerNow([done](const ServiceResult& r) { if (done) done(r, {}, {}); },
            ServiceResult::Failure(ServiceStatus::Refused, "this games service keeps no world boards"));
}

void LocalGamesService::LoadScores(const std::string& board, int count,
                                   std::function<void(const ServiceResult&, LeaderboardPage)> done) {
  auto timedOut = [done](const ServiceResult& r) {
    if (done) done(r, {});
  };
  if (!authenticated_ || !AcceptsScores(board)) {
    AnswerNow(timedOut, ServiceResult::Failure(ServiceStatus::Refused,
                                               authenticated_ ? "no leaderboard has the id '" + board + "'" : "signed out"));
    return;
  }
  struct Loaded {
    ServiceResult result;
    LeaderboardPage page;
  };
  OnStore<Loaded>(
      timedOut,
      [this, board, count, name = name_] {
        Loaded l;
        l.page.top = store_.Top(board, count);
        if (store_.lastError().empty())
          if (auto mine = store_.EntryOf(board, name)) {
            l.page.hasLocalEntry = true;
            l.page.localEntry = *mine;
          }
        if (!store_.lastError().empty()) l = Loaded{StoreFailure(), {}};
        return l;
      },
      [done](Loaded l) {
        if (done) done(l.result, std::move(l.page));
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
