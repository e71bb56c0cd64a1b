#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/services/GamesService.h"
#include "engine/services/GamesStore.h"
#include "engine/services/ServiceRequests.h"
#include "engine/services/StoreWorker.h"

namespace eng {

class ServiceScreens;

// A games service of our own on this machine: the local user is signed in once its store
// opens, and everything is kept in that store (see GamesStore). It answers like a remote
// service, through callbacks run when the frame next pumps it; every read and write of the
// store runs on a worker thread of its own, so a locked or full store never holds up a
// frame. It draws its own screens and unlock notices with the UI toolkit.
class LocalGamesService : public GamesServiceClient {
 public:
  static constexpr const char* cDefaultName = "Player";
  static constexpr int cBoardSize = 50;  // how many of the best a board shows

  explicit LocalGamesService(std::string databasePath);
  // Writes what is still queued (a score asked for at the very end), then stops.
  ~LocalGamesService() override;

  // The deployment's achievements and boards: titles for the screens, and the only ids
  // the service accepts.
  void SetCatalog(std::vector<AchievementDefinition> achievements, std::vector<LeaderboardDefinition> boards);
  const std::vector<AchievementDefinition>& achievementCatalog() const { return achievements_; }
  const std::vector<LeaderboardDefinition>& boardCatalog() const { return boards_; }
  // The board of an id; a day of a board kept per day ("<id>/<YYYY-MM-DD>") is that board.
  const LeaderboardDefinition* FindBoard(const std::string& id) const;
  bool AcceptsScores(const std::string& id) const;
  const AchievementDefinition* FindAchievement(const std::string& id) const;

  // Seconds since the epoch; tests set their own.
  std::function<int64_t()> clock;
  // A line the game adds under the title of a board kept per day (its streak, say).
  std::function<std::string(const std::string& board)> boardNote;
  // The clock requests time out by; tests set their own.
  std::function<ServiceRequests::Clock::time_point()> steadyClock = [] { return ServiceRequests::Clock::now(); };

  const std::string& databasePath() const { return path_; }
  ServiceScreens* screens() const;
  // On (the default) for runs that must repeat frame for frame (headless, fixed steps,
  // tools, tests of the game): each Pump first lets the store finish what the frames before
  // asked, so every answer comes on the frame after its request, as in the browser's page.
  // Off where a person plays (the program's window): the game thread never waits on the
  // store, and an answer comes on whichever later frame the store is done by.
  void SetLockstep(bool on) { lockstep_ = on; }
  // Blocks until the store has done everything asked so far (tests; the end of a program).
  // The answers still come at the next Pump.
  void WaitIdle() { worker_.WaitIdle(); }
  // The thread the store is used on (never the game thread, where threads exist).
  std::thread::id storeThread() const { return worker_.threadId(); }

  void SetDebugLogging(bool on) override { debug_ = on; }
  bool IsAuthenticated() const override { return authenticated_; }
  void Authenticate(Done done) override;
  std::string LocalUserName() const override { return name_; }
  void SetLocalUserName(const std::string& name, Done done) override;
  void ReportProgress(const std::string& id, double percent, Done done) override;
  void LoadAchievements(std::function<void(const ServiceResult&, std::vector<AchievementRecord>)> done) override;
  void ReportScore(int64_t score, const std::string& board, Done done) override;
  void LoadScores(const std::string& board, int count,
                  std::function<void(const ServiceResult&, LeaderboardPage)> done) override;
  void ShowLeaderboardUI(const std::string& board) override;
  void ShowAllLeaderboardsUI() override;
  void ShowAchievementsUI() override;
  void SetScreenParent(GameObject* parent) override;
  void Pump() override;
  SubmissionState LastSubmission() const override { return lastSubmission_; }

  // Boards shared by every player, by period (an online service has them; this one not).
  virtual bool HasWorldBoards() const { return false; }
  virtual void LoadWorldScores(const std::string& board, BoardPeriod period, int count,
                               std::function<void(const ServiceResult&, LeaderboardPage)> done);
  // The replay of the world's best proven run on a board (a day's board by its id) and
  // whose it is, to watch it.
  using WorldReplayDone = std::function<void(const ServiceResult&, std::vector<uint8_t>, LeaderboardEntry)>;
  virtual void LoadWorldReplay(const std::string& board, WorldReplayDone done);

  // A run's replay, kept as the board's last run and, when it scored more than the one
  // kept, its best. Kept while signed in; said in the log when the store cannot take it.
  void KeepReplay(const std::string& board, int64_t score, std::vector<uint8_t> data);
  // The board's kept "last" or "best" replay; empty when none is kept.
  void LoadReplay(const std::string& board, const std::string& kind,
                  std::function<void(const ServiceResult&, std::vector<uint8_t>)> done);

  // Shows the unlock notice of `def` without recording anything (previews, pictures).
  void PreviewUnlockNotice(const AchievementDefinition& def);

 protected:
  // Answers `done` with `result` at the next Pump, without asking the store.
  void AnswerNow(const Done& done, ServiceResult result);
  SubmissionState lastSubmission_;  // game thread
  bool announceUnlocks_ = true;      // progress asked for now shows the unlock notice
  // Set: what progress asked for now unlocks is added here instead of announced.
  std::vector<AchievementDefinition>* collectUnlocks_ = nullptr;
  // The screens over the scene's UI root (or the parent given), made when first wanted.
  ServiceScreens* EnsureScreens();

 private:
  // Runs `work` on the store's thread; its result and the lines it logged come back to
  // `answer` on the game thread at a later Pump (or `done` hears TimedOut first).
  template <typename Result>
  void OnStore(Done timedOut, std::function<Result()> work, std::function<void(Result)> answer);
  ServiceResult StoreFailure() const;
  void Trace(const std::string& what) const;

  // Used on the store's thread only.
  std::string path_;
  GamesStore store_;
  std::vector<Log::Line> lastFailedOpen_;  // said once, not again while the same

  // Used on the game thread only.
  bool authenticated_ = false;
  bool debug_ = false;
  bool lockstep_ = true;
  std::string name_ = cDefaultName;
  std::vector<AchievementDefinition> achievements_;
  std::vector<LeaderboardDefinition> boards_;
  Ref<GameObject> parent_;
  Ref<ServiceScreens> screens_;

  ServiceRequests requests_;
  StoreWorker worker_;  // last: stopped first, while what its jobs use is still here
};

}  // namespace eng
