#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/LocalGamesService.h"
#include "engine/services/OnlineApi.h"
#include "engine/services/Outbox.h"

namespace eng {

// The games service with a server shared by every player. Everything the local service
// keeps it keeps too (the player's own board, achievements, the screens); besides, each
// score with the proof of its run and each achievement change goes into an outbox in the
// local database, which a network thread of its own sends to the server in order, asking
// again after a wait that doubles up to a cap while the server does not answer. A sent
// score is followed until the server has checked its replay. Board reads for every period
// answer like every other request: on a later frame, with success or failure, timed out.
class OnlineGamesService : public LocalGamesService {
 public:
  // What proves a run's score to the server: its replay file and what it claims.
  struct RunProof {
    std::string replay;  // the replay file's bytes
    int round = 1;
    int64_t kills = 0;
    std::string board;  // the server's board when it is not the leaderboard's ("daily")
    std::string date;   // the daily board's day, YYYY-MM-DD
  };
  static constexpr double cFirstRetry = 2, cRetryCap = 120;  // seconds, the outbox's wait
  static constexpr double cFirstPoll = 2, cPollCap = 30;     // seconds, a pending score's

  OnlineGamesService(std::string databasePath, std::string serverUrl, std::string secretPath);
  // Gives up what is on the wire at once; the outbox keeps what was not sent.
  ~OnlineGamesService() override;

  // Asked at each ReportScore for the proof of the run that scored it; a score without
  // one stays on this device's board.
  std::function<std::optional<RunProof>(const std::string& leaderboardId, int64_t score)> proofOfRun;

  const std::string& serverUrl() const { return url_; }
  // How long one request to the server may take, in seconds (before the service starts).
  void SetNetworkTimeout(double seconds) { api_.timeoutSeconds = seconds; }
  // The server answered the latest request sent to it.
  bool ServerReachable() const { return reachable_.load(); }
  // How many items the outbox holds (read on the network thread; tests).
  size_t OutboxSize();
  // Sends the outbox now, whatever the wait (tests; a player's "retry").
  void SendNow();
  // Blocks until the network thread has nothing to do right now (tests).
  void WaitNetworkIdle();
  // The program is ending: sends what the outbox holds now, waiting up to `seconds` for the
  // server; what it does not take stays for the next start. (The browser cannot wait.)
  void Drain(double seconds);

  void Authenticate(Done done) override;
  void ReportScore(int64_t score, const std::string& board, Done done) override;
  void ReportProgress(const std::string& id, double percent, Done done) override;
  // Kept on this device and, through the outbox, as the player's name on the server.
  void SetLocalUserName(const std::string& name, Done done) override;
  bool HasWorldBoards() const override { return true; }
  void LoadWorldScores(const std::string& board, BoardPeriod period, int count,
                       std::function<void(const ServiceResult&, LeaderboardPage)> done) override;
  void LoadWorldReplay(const std::string& board, WorldReplayDone done) override;
  SubmissionState LastSubmission() const override;
  std::string ServerAddress() const override { return url_; }
  void Pump() override;

 private:
  using Clock = std::chrono::steady_clock;
  void Post(std::function<void()> job);
  void Loop();
  // One turn of the network's work: the jobs given, then what is due to send and to ask.
  void Turn(std::deque<std::function<void()>>& jobs, bool kicked);
  void ReplayJob(uint64_t ticket, const std::string& board, const WorldReplayDone& done);
  void LoadBoardJob(uint64_t ticket, const std::string& board, BoardPeriod period, int count,
                    const std::function<void(const ServiceResult&, LeaderboardPage)>& done);
  // Network thread: sends what the outbox holds, oldest first; false when it must wait.
  bool Flush();
  void Poll();
  void SetState(uint64_t serial, SubmissionState::Where where, const std::string& reason, int64_t worldRank = 0,
                int64_t worldTotal = 0);

  std::string url_, dbPath_;
  OnlineApi api_;        // network thread
  Outbox outbox_;        // network thread
  ServiceBackoff sendBackoff_{cFirstRetry, cRetryCap}, pollBackoff_{cFirstPoll, cPollCap};
  // Nothing is sent before the local store has opened (it makes the file the outbox is in).
  Clock::time_point nextSend_ = Clock::time_point::max(), nextPoll_ = Clock::time_point::max();
  struct Followed {
    uint64_t serial;
    std::string scoreId;
    std::string rankTarget;  // asks the player's rank on its board once it is verified
  };
  std::vector<Followed> pending_;   // sent scores the server has not yet judged
  std::vector<std::pair<int64_t, uint64_t>> outboxSerial_;  // outbox id -> submission serial
  std::string lastFailure_;         // said once, not again while the same
  bool flushAsked_ = false;         // a job kept something: send it when the jobs are done
  bool pulled_ = false;             // the server's achievements were taken in since the start
  struct Pulled {
    std::string id;
    double progress;
  };
  std::vector<Pulled> arrived_;     // taken in on the game thread at the next Pump (stateMutex_)
  std::vector<AchievementDefinition> arrivedUnlocks_;  // what they unlocked here (game thread)
  int arrivedWaiting_ = 0;          // of them, not yet kept by the local store

  mutable std::mutex stateMutex_;
  SubmissionState state_;
  uint64_t serial_ = 0;

  std::atomic<bool> reachable_{false};
  ServiceRequests netRequests_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool kick_ = false, busy_ = false, stopping_ = false;
  std::thread thread_;  // last: started once everything it uses is made
};

}  // namespace eng
