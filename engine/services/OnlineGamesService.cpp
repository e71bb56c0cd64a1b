#include "engine/services/OnlineGamesService.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ServiceScreens.h"

namespace eng {

using nlohmann::json;

namespace {

std::string IsoTime(int64_t when) {
  const std::time_t t = static_cast<std::time_t>(when);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

OnlineGamesService::OnlineGamesService(std::string databasePath, std::string serverUrl, std::string secretPath)
    : LocalGamesService(databasePath), url_(serverUrl), dbPath_(databasePath), api_(serverUrl, secretPath) {
#ifndef __EMSCRIPTEN__
  thread_ = std::thread([this] { Loop(); });
#endif
}

OnlineGamesService::~OnlineGamesService() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  api_.cancel = true;
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void OnlineGamesService::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void OnlineGamesService::SendNow() {
  {
    std::lock_guard lock(mutex_);
    kick_ = true;
  }
  wake_.notify_all();
}

void OnlineGamesService::WaitNetworkIdle() {
#ifdef __EMSCRIPTEN__
  return;  // (the page's one thread does the network's turns in Pump)
#endif
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return (jobs_.empty() && !kick_ && !busy_) || stopping_; });
}

void OnlineGamesService::Drain(double seconds) {
#ifdef __EMSCRIPTEN__
  return;  // the page cannot wait; the outbox is kept in the browser's storage
#endif
  SendNow();
  std::unique_lock lock(mutex_);
  idle_.wait_for(lock, std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)),
                 [this] { return (jobs_.empty() && !kick_ && !busy_) || stopping_; });
}

size_t OnlineGamesService::OutboxSize() {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  size_t size = 0;
  Post([&] {
    if (outbox_.Open(dbPath_)) size = outbox_.Items().size();
    std::lock_guard lock(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return done; });
  return size;
}

void OnlineGamesService::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const Clock::time_point wakeAt = std::min(nextSend_, nextPoll_);
    wake_.wait_until(lock, wakeAt, [&] { return stopping_ || !jobs_.empty() || kick_ || Clock::now() >= wakeAt; });
    if (stopping_) return;
    busy_ = true;
    std::deque<std::function<void()>> jobs;
    jobs.swap(jobs_);
    const bool kicked = kick_;
    kick_ = false;
    lock.unlock();
    Turn(jobs, kicked);
    lock.lock();
    busy_ = false;
    if (jobs_.empty() && !kick_) idle_.notify_all();
  }
}

void OnlineGamesService::Turn(std::deque<std::function<void()>>& jobs, bool kicked) {
  for (auto& job : jobs) job();
  const bool asked = flushAsked_;
  flushAsked_ = false;
  if (kicked || asked || Clock::now() >= nextSend_) {
    if (Flush()) {
      sendBackoff_.Reset();
      nextSend_ = Clock::time_point::max();
    }
  }
  if (Clock::now() >= nextPoll_) Poll();
}

void OnlineGamesService::SetState(uint64_t serial, SubmissionState::Where where, const std::string& reason,
                                  int64_t worldRank, int64_t worldTotal) {
  std::lock_guard lock(stateMutex_);
  if (serial == 0 || serial != serial_) return;
  state_.where = where;
  state_.reason = reason;
  state_.worldRank = worldRank;
  state_.worldTotal = worldTotal;
}

SubmissionState OnlineGamesService::LastSubmission() const {
  std::lock_guard lock(stateMutex_);
  if (state_.where == SubmissionState::Where::None) return LocalGamesService::LastSubmission();
  return state_;
}

bool OnlineGamesService::Flush() {
  const auto wait = [this](const ServiceResult& failure) {
    const double seconds = sendBackoff_.Next(failure);
    nextSend_ = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    if (failure.message != lastFailure_ && !api_.cancel) {  // (not while the program ends)
      Log::Warning("OnlineGamesService: the games server at " + url_ + " cannot take what this device kept (" +
                   failure.message + "); kept, trying again in " + std::to_string(static_cast<int>(seconds)) + " s");
      lastFailure_ = failure.message;
    }
    return false;
  };
  // A request still on its way (the browser): the same flush, made again next turn, carries on.
  const auto later = [this] {
    nextSend_ = Clock::now();
    return false;
  };
  if (!outbox_.Open(dbPath_))
    return wait(ServiceResult::Failure(ServiceStatus::Unavailable, "the outbox cannot be opened: " + outbox_.lastError()));
  const std::vector<Outbox::Item> items = outbox_.Items();
  if (!outbox_.lastError().empty())
    return wait(ServiceResult::Failure(ServiceStatus::Unavailable, "the outbox cannot be read: " + outbox_.lastError()));
  for (const Outbox::Item& item : items) {
    uint64_t serial = 0;
    for (const auto& [id, s] : outboxSerial_)
      if (id == item.id) serial = s;
    std::string answer;
    int status = 0;
    const bool score = item.kind == "score", name = item.kind == "name";
    const ServiceResult result = api_.Call(name ? "PUT" : "POST",
                                           score ? "/v1/scores" : name ? "/v1/me/name" : "/v1/achievements", item.body,
                                           answer, &status);
    if (api_.Waiting()) return later();
    reachable_ = status != 0;
    if (result.retryable()) return wait(result);
    if (result.ok()) {
      if (score) {
        const json j = json::parse(answer, nullptr, false);
        const std::string id = j.is_object() ? j.value("id", "") : "";
        if (!id.empty()) {
          // Where the player stands once it is proven: the board it went to, of its day.
          const json sent = json::parse(item.body, nullptr, false);
          std::string rank;
          if (sent.is_object() && sent.contains("board") && sent["board"].is_string()) {
            const std::string b = sent["board"].get<std::string>();
            const bool day = sent.contains("date") && sent["date"].is_string();
            rank = "/v1/boards/" + b + (day ? "/day/rank?date=" + sent["date"].get<std::string>() : "/all/rank");
          }
          pending_.push_back({serial, id, rank});
          if (nextPoll_ == Clock::time_point::max()) {
            pollBackoff_.Reset();
            nextPoll_ = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(cFirstPoll * 1000));
          }
        }
        SetState(serial, SubmissionState::Where::Pending, "");
      }
    } else if (status == 409) {
      // The server has this very run already: it was sent before an answer was lost.
      SetState(serial, SubmissionState::Where::Pending, "");
    } else if (status == 0) {
      return wait(result);  // no server reached (no device secret to sign in with): keep it
    } else {
      // Refused for good: keeping it would hold back everything after it.
      Log::Warning("OnlineGamesService: the games server refused a kept " + item.kind + " (" + result.message +
                   "); it stays on this device only");
      SetState(serial, SubmissionState::Where::Rejected, result.message);
    }
    if (!outbox_.Remove(item.id))
      return wait(ServiceResult::Failure(ServiceStatus::Unavailable, "the outbox cannot be written: " + outbox_.lastError()));
  }
  // What this player earned on other devices (the same secret) comes to this one, once a
  // start, after this device's own went up.
  if (!pulled_) {
    std::string answer;
    int status = 0;
    const ServiceResult result = api_.Call("GET", "/v1/achievements", "", answer, &status);
    if (api_.Waiting()) return later();
    reachable_ = status != 0;
    if (result.retryable() || (!result.ok() && status == 0)) return wait(result);
    pulled_ = true;
    const json j = json::parse(answer, nullptr, false);
    if (result.ok() && j.is_object() && j.contains("achievements") && j["achievements"].is_array()) {
      std::lock_guard lock(stateMutex_);
      for (const auto& a : j["achievements"])
        if (a.is_object() && a.contains("id") && a["id"].is_string()) {
          const bool unlocked = a.contains("unlocked_at") && a["unlocked_at"].is_string();
          const double progress = unlocked ? 100.0 : a.value("progress", 0.0);
          if (progress > 0) arrived_.push_back({a["id"].get<std::string>(), progress});
        }
    }
  }
  if (!lastFailure_.empty()) Log::Info("OnlineGamesService: the games server at " + url_ + " has everything this device kept");
  lastFailure_.clear();
  outboxSerial_.clear();
  return true;
}

void OnlineGamesService::Poll() {
  std::vector<Followed> still;
  for (size_t i = 0; i < pending_.size(); ++i) {
    const Followed& f = pending_[i];
    // A request still on its way (the browser): this one and the rest are asked next turn.
    const auto later = [&] {
      still.insert(still.end(), pending_.begin() + static_cast<std::ptrdiff_t>(i), pending_.end());
      pending_ = std::move(still);
      nextPoll_ = Clock::now();
    };
    std::string answer;
    int status = 0;
    const ServiceResult result = api_.Call("GET", "/v1/scores/" + f.scoreId, "", answer, &status);
    if (api_.Waiting()) return later();
    reachable_ = status != 0;
    if (!result.ok()) {
      if (result.retryable()) still.push_back(f);
      continue;
    }
    const json j = json::parse(answer, nullptr, false);
    const std::string verdict = j.is_object() ? j.value("status", "") : "";
    if (verdict == "verified") {
      int64_t rank = 0, total = 0;
      std::string board;
      const bool ranked = !f.rankTarget.empty() && api_.Call("GET", f.rankTarget, "", board).ok();
      if (api_.Waiting()) return later();
      if (ranked) {
        const json b = json::parse(board, nullptr, false);
        if (b.is_object() && b.contains("me") && b["me"].is_object()) {
          rank = b["me"].value("rank", int64_t{0});
          total = b.value("total", int64_t{0});
        }
      }
      SetState(f.serial, SubmissionState::Where::Verified, "", rank, total);
    } else if (verdict == "rejected") {
      const std::string reason = j.contains("reason") && j["reason"].is_string() ? j["reason"].get<std::string>() : "";
      SetState(f.serial, SubmissionState::Where::Rejected, reason);
      Log::Warning("OnlineGamesService: the games server rejected a score (" + reason + ")");
    } else {
      still.push_back(f);
    }
  }
  pending_ = std::move(still);
  if (pending_.empty()) {
    nextPoll_ = Clock::time_point::max();
  } else {
    const double seconds = pollBackoff_.Next(ServiceResult::Failure(ServiceStatus::Unavailable, "pending"));
    nextPoll_ = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  }
}

void OnlineGamesService::Authenticate(Done done) {
  LocalGamesService::Authenticate([this, done](const ServiceResult& r) {
    // The server is signed in to from the network thread; what was kept goes once it is.
    if (r.ok()) SendNow();
    if (done) done(r);
  });
}

void OnlineGamesService::ReportScore(int64_t score, const std::string& board, Done done) {
  std::optional<RunProof> proof;
  if (IsAuthenticated() && FindBoard(board) && proofOfRun) proof = proofOfRun(board, score);
  uint64_t serial;
  {
    std::lock_guard lock(stateMutex_);
    serial = ++serial_;
    state_ = {proof ? SubmissionState::Where::Outbox : SubmissionState::Where::Local, serial, score, board,
              proof ? "" : "no replay of the run was recorded"};
  }
  if (proof) {
    // A day's board is the server's board of days, for that day.
    std::string date;
    OnlineApi::BoardPath(board, BoardPeriod::AllTime, date);
    json body = {{"board", proof->board.empty() ? OnlineApi::BoardKey(board) : proof->board},
                 {"score", score},
                 {"round", proof->round},
                 {"kills", proof->kills},
                 {"replay", OnlineApi::Base64(proof->replay)}};
    if (!proof->date.empty()) date = proof->date;
    if (!date.empty()) body["date"] = date;
    Post([this, serial, body = body.dump(), when = clock()] {
      const int64_t id = outbox_.Open(dbPath_) ? outbox_.Add("score", body, when) : 0;
      if (id == 0) {
        Log::Warning("OnlineGamesService: a score cannot be kept for the games server (" + outbox_.lastError() +
                     "); it stays on this device's board");
        SetState(serial, SubmissionState::Where::Local, outbox_.lastError());
        return;
      }
      outboxSerial_.push_back({id, serial});
      flushAsked_ = true;
    });
  }
  LocalGamesService::ReportScore(score, board, std::move(done));
}

void OnlineGamesService::ReportProgress(const std::string& id, double percent, Done done) {
  if (IsAuthenticated() && FindAchievement(id)) {
    const int progress = static_cast<int>(std::clamp(percent, 0.0, 100.0));
    json entry = {{"id", id}, {"progress", progress}, {"unlocked_at", nullptr}};
    if (percent >= 100) entry["unlocked_at"] = IsoTime(clock());
    Post([this, body = json{{"achievements", json::array({entry})}}.dump(), when = clock()] {
      if (outbox_.Open(dbPath_) && outbox_.Add("achievements", body, when)) flushAsked_ = true;
      else Log::Warning("OnlineGamesService: an achievement cannot be kept for the games server (" + outbox_.lastError() + ")");
    });
  }
  LocalGamesService::ReportProgress(id, percent, std::move(done));
}

void OnlineGamesService::SetLocalUserName(const std::string& name, Done done) {
  if (IsAuthenticated() && !name.empty() && name != LocalUserName())
    Post([this, body = json{{"name", name}}.dump(), when = clock()] {
      if (outbox_.Open(dbPath_) && outbox_.Add("name", body, when)) flushAsked_ = true;
      else Log::Warning("OnlineGamesService: the player's name cannot be kept for the games server (" + outbox_.lastError() + ")");
    });
  LocalGamesService::SetLocalUserName(name, std::move(done));
}

void OnlineGamesService::LoadWorldScores(const std::string& board, BoardPeriod period, int count,
                                         std::function<void(const ServiceResult&, LeaderboardPage)> done) {
  const ServiceRequests::Ticket ticket = netRequests_.Open(
      [done](const ServiceResult& r) {
        if (done) done(r, {});
      },
      steadyClock());
  Post([this, ticket, board, period, count, done] { LoadBoardJob(ticket, board, period, count, done); });
}

void OnlineGamesService::LoadWorldReplay(const std::string& board, WorldReplayDone done) {
  const ServiceRequests::Ticket ticket = netRequests_.Open(
      [done](const ServiceResult& r) {
        if (done) done(r, {}, {});
      },
      steadyClock());
  Post([this, ticket, board, done] { ReplayJob(ticket, board, done); });
}

void OnlineGamesService::ReplayJob(uint64_t ticket, const std::string& board, const WorldReplayDone& done) {
  std::string bytes;
  LeaderboardEntry whose;
  const ServiceResult result = api_.LoadTopReplay(board, BoardPeriod::AllTime, bytes, whose);
  if (api_.Waiting()) {  // on its way (the browser): asked again next turn
    Post([this, ticket, board, done] { ReplayJob(ticket, board, done); });
    return;
  }
  netRequests_.Answer(ticket, [done, result, data = std::vector<uint8_t>(bytes.begin(), bytes.end()), whose] {
    if (done) done(result, data, whose);
  });
}

void OnlineGamesService::LoadBoardJob(uint64_t ticket, const std::string& board, BoardPeriod period, int count,
                                      const std::function<void(const ServiceResult&, LeaderboardPage)>& done) {
  {
    LeaderboardPage page;
    const ServiceResult result = api_.LoadBoard(board, period, count, page);
    if (api_.Waiting()) {  // on its way (the browser): asked again next turn
      Post([this, ticket, board, period, count, done] { LoadBoardJob(ticket, board, period, count, done); });
      return;
    }
    if (result.ok() || result.status == ServiceStatus::Refused) reachable_ = true;
    // A server that answers again gets what was kept without waiting out the back-off.
    if (result.ok() && nextSend_ != Clock::time_point::max()) flushAsked_ = true;
    netRequests_.Answer(ticket, [done, result, page = std::move(page)] {
      if (done) done(result, page);
    });
  }
}

void OnlineGamesService::Pump() {
  std::vector<Pulled> arrived;
  {
    std::lock_guard lock(stateMutex_);
    arrived.swap(arrived_);
  }
  // Kept here as this device's own (progress only grows). What they unlock here was earned
  // on another device: said once, quietly, when the last of them is kept.
  collectUnlocks_ = &arrivedUnlocks_;
  for (const Pulled& a : arrived)
    if (FindAchievement(a.id)) {
      ++arrivedWaiting_;
      LocalGamesService::ReportProgress(a.id, a.progress, [this](const ServiceResult&) { --arrivedWaiting_; });
    }
  collectUnlocks_ = nullptr;
  LocalGamesService::Pump();
  if (arrivedWaiting_ == 0 && !arrivedUnlocks_.empty()) {
    if (ServiceScreens* s = EnsureScreens()) s->AnnounceArrived(arrivedUnlocks_);
    arrivedUnlocks_.clear();
  }
#ifdef __EMSCRIPTEN__
  // The page has one thread: the network's turn is taken here, and never waits.
  std::deque<std::function<void()>> jobs;
  jobs.swap(jobs_);
  const bool kicked = kick_;
  kick_ = false;
  Turn(jobs, kicked);
#endif
  netRequests_.Pump(steadyClock());
}

}  // namespace eng
