#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/GamesService.h"

// A games service under the test's control: it answers on the next pump, as a real one
// would on a later frame, and remembers what it was asked.
class FakeGamesService : public eng::GamesServiceClient {
 public:
  bool signInSucceeds = true;
  eng::ServiceStatus signInFailure = eng::ServiceStatus::Refused;  // how a failed sign-in answers
  bool authenticated = false;
  int scoreFailuresLeft = 0;  // this many score reports fail before one succeeds
  eng::ServiceStatus scoreFailure = eng::ServiceStatus::Unavailable;
  int loadFailuresLeft = 0;  // this many achievement loads fail (Unavailable) before one succeeds
  std::vector<eng::AchievementRecord> records;  // what a load answers
  std::string name = "Player";

  struct Report {
    std::string id;
    double percent;
  };
  std::vector<Report> progressReports;
  struct Score {
    long long score;
    std::string board;
  };
  std::vector<Score> scoreReports;
  int outstandingScores = 0, mostOutstandingScores = 0;
  int loads = 0;
  int signIns = 0;
  std::vector<std::string> screens;
  eng::SubmissionState submission;  // what LastSubmission answers

  void SetDebugLogging(bool) override {}
  bool IsAuthenticated() const override { return authenticated; }
  void Authenticate(Done done) override {
    ++signIns;
    Later([this, done] {
      authenticated = signInSucceeds;
      done(signInSucceeds ? eng::ServiceResult::Success() : eng::ServiceResult::Failure(signInFailure, "no sign-in"));
    });
  }
  std::string LocalUserName() const override { return name; }
  void SetLocalUserName(const std::string& n, Done done) override {
    name = n;
    Later([done] { done(eng::ServiceResult::Success()); });
  }
  void ReportProgress(const std::string& id, double pct, Done done) override {
    progressReports.push_back({id, pct});
    Later([this, id, pct, done] {
      bool found = false;
      for (auto& r : records)
        if (r.id == id) r.percentCompleted = pct, r.completed = pct >= 100, found = true;
      if (!found) records.push_back({id, pct, pct >= 100, 0});
      done(eng::ServiceResult::Success());
    });
  }
  void LoadAchievements(std::function<void(const eng::ServiceResult&, std::vector<eng::AchievementRecord>)> done) override {
    ++loads;
    Later([this, done] {
      if (loadFailuresLeft > 0) {
        --loadFailuresLeft;
        done(eng::ServiceResult::Failure(eng::ServiceStatus::Unavailable, "database is locked"), {});
        return;
      }
      done(eng::ServiceResult::Success(), records);
    });
  }
  void ReportScore(int64_t score, const std::string& board, Done done) override {
    scoreReports.push_back({score, board});
    ++outstandingScores;
    if (outstandingScores > mostOutstandingScores) mostOutstandingScores = outstandingScores;
    Later([this, done] {
      --outstandingScores;
      const bool ok = scoreFailuresLeft <= 0;
      if (!ok) --scoreFailuresLeft;
      done(ok ? eng::ServiceResult::Success() : eng::ServiceResult::Failure(scoreFailure, "disk full"));
    });
  }
  void LoadScores(const std::string&, int, std::function<void(const eng::ServiceResult&, eng::LeaderboardPage)> done) override {
    Later([done] { done(eng::ServiceResult::Success(), {}); });
  }
  void ShowLeaderboardUI(const std::string& board) override { screens.push_back("board:" + board); }
  void ShowAllLeaderboardsUI() override { screens.push_back("boards"); }
  void ShowAchievementsUI() override { screens.push_back("achievements"); }
  void SetScreenParent(eng::GameObject*) override {}
  eng::SubmissionState LastSubmission() const override { return submission; }
  void Pump() override {
    std::deque<std::function<void()>> due;
    due.swap(queue_);
    for (auto& f : due) f();
  }

  bool Reported(const std::string& id) const {
    for (auto& r : progressReports)
      if (r.id == id) return true;
    return false;
  }

 private:
  void Later(std::function<void()> f) { queue_.push_back(std::move(f)); }
  std::deque<std::function<void()>> queue_;
};
