#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Sequence.h"
#include "engine/services/GamesService.h"
#include "game/frame/eGameStateType.h"
#include "game/frame/AutoSingleton.h"

namespace game {

// The game's thin layer over the games service: sign-in, achievement reports (always as
// 100 %), a local copy of the player's achievement records, score submission to the
// board of the mode, and the service's own screens. Its one scene instance hosts the
// score-submission sequence. The frame delivers the service's answers (eng::RunFrame).
class SocialServices : public AutoSingleton<SocialServices> {
 public:
  static const char* ClassName() { return "SocialServices"; }
  // The panel of the end-of-run screens that the service's own screens go in.
  static inline const std::string cHighScorePanelName = "PanelHighScore";
  // First of the updates, right after the frame delivered the service's answers.
  int ExecutionOrder() const override { return -2000; }
  void Update() override;

  // The player's achievement records as last known by the scene being run, and whether
  // the service has answered a load of them yet.
  static std::map<std::string, eng::AchievementRecord>& achievements();
  static bool receivedLoadedAchievementsAtLeastOnce();

  static void Initialize();
  static bool IsUserAuthenticated();
  static bool AddAchievementProgress(const std::string& id, double pctToAdd);
  static bool ReportAchievementProgress(const std::string& id, double progress);
  static bool IsAchievementComplete(const std::string& id);
  static void LoadAchievements();
  static void SubmitHighScore(int64_t score, eGameStateType gameType);
  // The board a run of `gameType` that just ended goes to (the day's board for the daily).
  static std::string BoardForRun(eGameStateType gameType);
  static void ShowLeaderboardsUI(eGameStateType gameType, bool toSpecificBoard);
  static void ShowAchievementsUI();
  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);

  // The signed-in player's name on the boards ("" when the service has none).
  static std::string PlayerName();
  // Keeps `typed` as the player's name: surrounding blanks trimmed, at most
  // cMaxPlayerNameLength characters; an empty name keeps the old one.
  static void SetPlayerName(const std::string& typed);
  static constexpr size_t cMaxPlayerNameLength = 24;
  static std::string CleanPlayerName(const std::string& typed);

  // Forgets the scene's records and the sign-in in progress (a new run, tests).
  static void ResetState();

 private:
  static void Authenticate();
  eng::Sequence SubmissionSequence(int64_t score, std::string board);
  // Asks `what` again after the back-off's wait (a sign-in or a load that failed for now).
  eng::Sequence RetryLater(double seconds, int generation, void (*what)());
  static void Retry(eng::ServiceBackoff& backoff, const eng::ServiceResult& failure, void (*what)());
};

}  // namespace game
