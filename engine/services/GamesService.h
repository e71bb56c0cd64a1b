#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class Scene;

// One achievement as the service keeps it for the signed-in user.
struct AchievementRecord {
  std::string id;
  double percentCompleted = 0;  // 0..100
  bool completed = false;
  int64_t unlockedAt = 0;  // seconds since the epoch (UTC); 0 while not completed
};

// What the service shows for an achievement: authored by the deployment.
struct AchievementDefinition {
  std::string id;
  std::string title;
  std::string description;
  std::string icon;  // sprite name
};

struct LeaderboardDefinition {
  std::string id;
  std::string title;
  // "" keeps one board for good; "day" starts a new board every UTC day, each known by
  // DayBoardId(id, day).
  std::string period;
};

// The board of one UTC day (days from 1970-01-01) of a board kept per day:
// "<id>/<YYYY-MM-DD>".
std::string DayBoardId(const std::string& board, int64_t day);
// The board and the day of such an id; false for any other id.
bool SplitDayBoardId(const std::string& id, std::string& board, int64_t& day);

struct LeaderboardEntry {
  int rank = 0;  // 1 for the best
  std::string playerName;
  int64_t score = 0;
  int64_t submittedAt = 0;  // seconds since the epoch (UTC)
  std::string runId;        // a shared board's name of the run, to fetch its replay by
};

struct LeaderboardPage {
  std::vector<LeaderboardEntry> top;  // best first
  bool hasLocalEntry = false;         // the local player's own best, wherever it ranks
  LeaderboardEntry localEntry;
  // A board shared by every player: how many are on it, and which day or week it is.
  int64_t total = 0;
  std::string periodKey;
};

// The periods of the boards a service shared by every player keeps (UTC days and ISO weeks).
enum class BoardPeriod { AllTime, Today, ThisWeek };

// Where the latest score the game asked to keep went, and what became of it there.
struct SubmissionState {
  enum class Where {
    None,      // no score asked for yet
    Local,     // on this device's boards only
    Outbox,    // kept on this device, waiting for the server to answer again
    Pending,   // the server has it; its replay is being checked
    Verified,  // the server proved it and ranks it
    Rejected,  // the server's check found it does not hold; `reason` says why
  };
  Where where = Where::None;
  uint64_t serial = 0;  // counts the scores asked for: tells this one from the one before
  int64_t score = 0;
  std::string board;
  std::string reason;
  // Once verified, where the player stands on the world's board the score went to (the
  // day's board for a day's run; all time otherwise): rank of total, 0 when not known.
  int64_t worldRank = 0, worldTotal = 0;
};

// How a request to the service ended.
enum class ServiceStatus {
  Ok,
  // Not done now, though it may be later: the store is locked by another program, the disk
  // is full or read-only, the network or the server is down, the server asked us to slow
  // down. Ask again later, with a back-off (ServiceBackoff).
  Unavailable,
  // No answer came within GamesServiceClient::cRequestTimeout. Ask again later; an answer
  // that arrives after this one is dropped, never delivered as a second answer.
  TimedOut,
  // Asking again will not help: signed out, an id the service does not know, a value it
  // will not take, a store written by a newer program.
  Refused,
};

struct ServiceResult {
  ServiceStatus status = ServiceStatus::Ok;
  // Why, in a few words for the log ("database is locked"); empty when ok.
  std::string message;
  // The service's own hint of when to ask again, in seconds (0: none; the caller's back-off).
  double retryAfterSeconds = 0;

  bool ok() const { return status == ServiceStatus::Ok; }
  bool retryable() const { return status == ServiceStatus::Unavailable || status == ServiceStatus::TimedOut; }
  static ServiceResult Success() { return {}; }
  static ServiceResult Failure(ServiceStatus status, std::string message) { return {status, std::move(message), 0}; }
  static const char* StatusName(ServiceStatus status);
};

// A games service: a signed-in local user, achievement progress and records, scores on
// leaderboards, and the service's own screens.
//
// The contract every implementation keeps (the local one on this machine's store, an online
// one over the network):
// - Every request is answered exactly once, through its callback, with a ServiceResult
//   (and the data asked for, empty unless the result is ok).
// - Answers run on the thread that calls Pump (the game thread), on a later frame: never
//   inside the call that asked, never on another thread.
// - The game thread never waits: store and network work happen on the implementation's
//   own worker, and a call returns at once whatever the store or the network is doing.
// - A request with no answer within cRequestTimeout is answered TimedOut at the next Pump
//   after that; ServiceRequests does the bookkeeping.
// - The client never retries by itself, except where it has durable keeping of its own:
//   a ReportScore or ReportProgress answered ok is kept for good, either recorded or (an
//   online client) in an outbox in the local store that survives restarts and is sent
//   when the server answers again. Everything else that fails retryable() is the caller's
//   to ask again, later, with a capped back-off (ServiceBackoff); Refused is final.
// - Failures are not logged by the client once per request (a caller retrying would fill
//   the log); the caller logs a failure when it starts and once when it clears.
class GamesServiceClient {
 public:
  using Done = std::function<void(const ServiceResult&)>;
  static constexpr double cRequestTimeout = 15.0;  // seconds

  virtual ~GamesServiceClient() = default;

  virtual void SetDebugLogging(bool on) = 0;

  virtual bool IsAuthenticated() const = 0;
  // Signs the local user in: Unavailable or TimedOut may succeed later, Refused will not.
  virtual void Authenticate(Done done) = 0;
  // The local user's name as boards show it. Setting it stores it for later sessions; the
  // new name is the one scores asked for after this call go under, whatever the answer.
  virtual std::string LocalUserName() const = 0;
  virtual void SetLocalUserName(const std::string& name, Done done) = 0;

  virtual void ReportProgress(const std::string& achievementId, double percent, Done done) = 0;
  // The records the service holds for the signed-in user. A failure is not "no records".
  virtual void LoadAchievements(std::function<void(const ServiceResult&, std::vector<AchievementRecord>)> done) = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId, Done done) = 0;
  virtual void LoadScores(const std::string& leaderboardId, int count,
                          std::function<void(const ServiceResult&, LeaderboardPage)> done) = 0;

  // Where the latest score asked for with ReportScore is now.
  virtual SubmissionState LastSubmission() const { return {}; }
  // The server scores go to besides this device ("" when they stay here).
  virtual std::string ServerAddress() const { return {}; }

  virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
  virtual void ShowAllLeaderboardsUI() = 0;
  virtual void ShowAchievementsUI() = 0;
  // Where in the UI the service's screens and notices go (nullptr: the scene's UI root).
  virtual void SetScreenParent(GameObject* parent) = 0;

  // Runs the answers that became due and times out the overdue; called once at the start
  // of every frame.
  virtual void Pump() = 0;
};

// The caller's wait between tries of a request that failed retryable(): doubling from
// `first` up to `cap` seconds, or the service's own hint when it gave one.
class ServiceBackoff {
 public:
  ServiceBackoff() = default;
  ServiceBackoff(double first, double cap) : first_(first), cap_(cap) {}
  // The wait before the next try after this failure.
  double Next(const ServiceResult& failure);
  void Reset() { tries_ = 0; }
  int failures() const { return tries_; }

 private:
  double first_ = 1.0, cap_ = 60.0;
  int tries_ = 0;
};

// The games service each scene talks to. Whoever runs a scene (the app's session, a test, a
// tool) owns the client and hands it to the scene; the scene's game makes it active once it
// starts (until then nothing is asked of it or pumped). Each scene has its own, so two
// games side by side each talk to their own store or server.
class GamesService {
 public:
  // Hands `scene` its client (not owned; nullptr: none), not yet active. The client outlives
  // the scene or is taken back first.
  static void Use(Scene& scene, GamesServiceClient* client);
  // Makes the client handed to the scene being run the active one: what its game talks to.
  static void Activate();
  // The active client of the scene being run; nullptr when it has none (or no scene runs).
  static GamesServiceClient* Active();
  // Pumps `scene`'s active client (the start of its frame).
  static void Pump(Scene& scene);
};

}  // namespace eng
