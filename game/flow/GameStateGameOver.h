#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/frame/GameStateBase.h"

namespace game {

class Enemy;
class GameOverController;
class NameEntryController;

// After the sheep's death: blows it up, clears the field, shows the end-of-run panel and
// leaves for a new run of the last mode, the main menu or the tutorial.
class GameStateGameOver : public GameStateBase {
 public:
  static inline const std::string cGameOverPanelName = "PanelGameOver";
  static inline const std::string cGameOverEasyPanelName = "PanelGameOverEasy";
  static inline const std::string cNameEntryPanelName = "PanelNameEntry";
  static inline const std::string cWatchButtonName = "WatchButton";
  // The Easy panel's last line: where an Easy score is kept.
  static inline const std::string cEasyScoreDestination = "Saved to the Challenge scores";
  eng::Ref<GameOverController> gameOverController;
  eng::Ref<NameEntryController> nameEntryController;
  eng::Color killerColor{1, 0, 0, 1};

  void Awake() override;
  void OnFocusStart() override;
  void OnFocusUpdate() override;
  void OnActiveEnd() override;

  void SetKiller(Enemy* killer);
  void SetKillerColor(eng::Color color);
  void ShowUI();
  bool IsUIShown() const { return uiShown_; }
  void PlayAgain();
  void BackToMainMenu(eGameStateType kind);
  // The run just played, watched in this window; back here after it.
  void WatchRun();
  bool CanWatchRun() const { return !runToWatch_.empty(); }
  void DisplayHighScores();
  void DisplayAchievements();
  eng::Sequence FadeOutUI();

 private:
  eng::Sequence PlayAgainSequence();
  eng::Sequence LeaveSequence(eGameStateType kind);
  // Asks the games store for the run just played (it keeps every run as its board's
  // last): the Watch button shows once it is there.
  void FindRunToWatch();
  eng::GameObject* WatchButton() const;
  std::vector<uint8_t> runToWatch_;
  int runAsked_ = 0;
  bool leaving_ = false;
  bool exploded_ = false;       // the death shown; a later focus only goes back to the panel
  bool uiShown_ = false;        // the end-of-run panel is up (the explosion is over)
  bool easySubmitted_ = false;  // an Easy score is sent once
};

}  // namespace game
