#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class GameObject;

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
};

struct LeaderboardEntry {
  int rank = 0;  // 1 for the best
  std::string playerName;
  int64_t score = 0;
  int64_t submittedAt = 0;  // seconds since the epoch (UTC)
};

struct LeaderboardPage {
  std::vector<LeaderboardEntry> top;  // best first
  bool hasLocalEntry = false;         // the local player's own best, wherever it ranks
  LeaderboardEntry localEntry;
};

// A games service: a signed-in local user, achievement progress and records, scores on
// leaderboards, and the service's own screens. Every answer arrives through its callback
// on the thread that pumps the service (the game thread), on a later frame, never inside
// the call that asked.
class GamesServiceClient {
 public:
  virtual ~GamesServiceClient() = default;

  virtual void SetDebugLogging(bool on) = 0;

  virtual bool IsAuthenticated() const = 0;
  virtual void Authenticate(std::function<void(bool success)> done) = 0;
  // The local user's name as boards show it. Setting it stores it for later sessions.
  virtual std::string LocalUserName() const = 0;
  virtual void SetLocalUserName(const std::string& name, std::function<void(bool success)> done) = 0;

  virtual void ReportProgress(const std::string& achievementId, double percent,
                              std::function<void(bool success)> done) = 0;
  virtual void LoadAchievements(std::function<void(std::vector<AchievementRecord>)> done) = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                           std::function<void(bool success)> done) = 0;
  virtual void LoadScores(const std::string& leaderboardId, int count,
                          std::function<void(bool success, LeaderboardPage)> done) = 0;

  virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
  virtual void ShowAllLeaderboardsUI() = 0;
  virtual void ShowAchievementsUI() = 0;
  // Where in the UI the service's screens and notices go (nullptr: the scene's UI root).
  virtual void SetScreenParent(GameObject* parent) = 0;

  // Runs the answers that became due; called once at the start of every frame.
  virtual void Pump() = 0;
};

// The platform's client and the one the game made active.
class GamesService {
 public:
  // The client this platform provides (not owned); nullptr when it has none.
  static void SetPlatformClient(GamesServiceClient* client);
  static GamesServiceClient* PlatformClient();
  // Makes the platform's client the active one: what the game talks to.
  static void Activate();
  static GamesServiceClient* Active();
  // Pumps the active client (start of a frame).
  static void Pump();
};

}  // namespace eng
