#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/services/GamesService.h"
#include "engine/services/GamesStore.h"

namespace eng {

class ServiceScreens;

// A games service of our own on this machine: the local user is signed in once its store
// opens, and everything is kept in that store (see GamesStore). It answers like a remote
// service, through callbacks run when the frame next pumps it, and draws its own screens
// and unlock notices with the UI toolkit.
class LocalGamesService : public GamesServiceClient {
 public:
  static constexpr const char* cDefaultName = "Player";
  static constexpr int cBoardSize = 50;  // how many of the best a board shows

  explicit LocalGamesService(std::string databasePath);
  ~LocalGamesService() override;

  // The deployment's achievements and boards: titles for the screens, and the only ids
  // the service accepts.
  void SetCatalog(std::vector<AchievementDefinition> achievements, std::vector<LeaderboardDefinition> boards);
  const std::vector<AchievementDefinition>& achievementCatalog() const { return achievements_; }
  const std::vector<LeaderboardDefinition>& boardCatalog() const { return boards_; }
  const LeaderboardDefinition* FindBoard(const std::string& id) const;
  const AchievementDefinition* FindAchievement(const std::string& id) const;

  // Seconds since the epoch; tests set their own.
  std::function<int64_t()> clock;

  GamesStore& store() { return store_; }
  ServiceScreens* screens() const;

  void SetDebugLogging(bool on) override { debug_ = on; }
  bool IsAuthenticated() const override { return authenticated_; }
  void Authenticate(std::function<void(bool)> done) override;
  std::string LocalUserName() const override { return name_; }
  void SetLocalUserName(const std::string& name, std::function<void(bool)> done) override;
  void ReportProgress(const std::string& id, double percent, std::function<void(bool)> done) override;
  void LoadAchievements(std::function<void(std::vector<AchievementRecord>)> done) override;
  void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) override;
  void LoadScores(const std::string& board, int count, std::function<void(bool, LeaderboardPage)> done) override;
  void ShowLeaderboardUI(const std::string& board) override;
  void ShowAllLeaderboardsUI() override;
  void ShowAchievementsUI() override;
  void SetScreenParent(GameObject* parent) override;
  void Pump() override;

  // Shows the unlock notice of `def` without recording anything (previews, pictures).
  void PreviewUnlockNotice(const AchievementDefinition& def);

  // What the screens read, at once (they belong to the service).
  LeaderboardPage Page(const std::string& board, int count);

 private:
  void Later(std::function<void()> answer);
  void Trace(const std::string& what) const;
  ServiceScreens* EnsureScreens();

  std::string path_;
  GamesStore store_;
  bool authenticated_ = false;
  bool debug_ = false;
  std::string name_ = cDefaultName;
  std::vector<AchievementDefinition> achievements_;
  std::vector<LeaderboardDefinition> boards_;
  std::vector<std::function<void()>> due_;
  Ref<GameObject> parent_;
  Ref<ServiceScreens> screens_;
};

}  // namespace eng
