#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "game/combat/ObfuInt.h"

namespace game {

// The authored numbers that price a kill and grow the streak.
struct ScoreRules {
  int perfectKillPts = 10;
  int perfectBeamsPerStreakIncrement = 1;
  int streakMultiplierCap = 10;
  float perRoundBonusFactor = 0.2f;
  int roundMultiplierCap = 5;
};

// One run's score: kills, streaks, rounds and the floating texts waiting to be shown. It
// knows nothing of the scene; what the screen and the achievements must hear goes out
// through its listeners.
class ScoreKeeper {
 public:
  // The score of one run; a new run starts a new one.
  struct ScoreState {
    int bestStreakCount = 0;
    int streakMultiplier = 1;
    int streakCount = 0;
    int totalKills = 0;
    int totalPerfectKills = 0;
    bool perfectRound = true;
    int beamsFired = 0;
    ObfuInt score{0};
    int furthestRound = 0;
  };
  // A floating point text waiting for its turn on screen.
  struct ScoreTextData {
    std::string text;
    eng::Color color;
    float duration = 0.25f;
    std::optional<eng::Vec3> position;
  };
  // Each may be left empty.
  struct Listeners {
    std::function<void(int score)> scoreChanged;
    std::function<void(int multiplier)> multiplierChanged;
    std::function<void()> multiplierCapReached;  // the streak has just hit the cap
    std::function<void(int kills)> multiKill;    // one beam killed several wolves
    std::function<void()> roundCompleted;
  };

  explicit ScoreKeeper(const ScoreRules& rules) : rules_(&rules) {}
  Listeners listeners;

  const ScoreState& state() const { return state_; }
  int Score() const { return state_.score.Value(); }
  int Kills() const { return state_.totalKills; }
  int BestStreak() const { return state_.bestStreakCount; }
  int FurthestRound() const { return state_.furthestRound; }
  bool PerfectRoundSoFar() const { return state_.perfectRound; }
  int Multiplier() const { return state_.streakMultiplier; }
  float SkillFactor() const { return 0; }
  void ResetRun() { state_ = ScoreState{}; }

  // The points of one kill before the difficulty: n wolves killed together, a wolf spawned
  // with `layers` extra colours, in the round shown as `displayedRound`.
  int KillPoints(int n, int layers, int displayedRound) const;
  // modifier x points in single precision, to the nearest integer, halves to even.
  static int RoundScoreAddition(float modifier, int points);

  // A kill scored: one of `peers` wolves killed together, priced for the mode by
  // `modifier`, its "+points" text in `color`. Returns the points shown.
  int RecordKill(int peers, int layers, int displayedRound, float modifier, eng::Color color);
  // A beam fired that killed `kills` wolves (or none: a miss breaks the streak unless it
  // hit something). Without `streak` only the beam is counted.
  void RecordBeam(int kills, bool streak, bool hitSomething);
  void RecordCompletedRound(int roundComplete);
  void RefreshMultiplier();
  // Adds points priced for the mode by `modifier`.
  void AddPoints(float modifier, int points);
  // Adds points exactly as shown to the player (a bonus already priced for the mode).
  void AddShownPoints(int points);

  void CreateInfoText(const std::string& text, eng::Color color) { CreateInfoText(std::nullopt, text, color, 0.25f); }
  void CreateInfoText(std::optional<eng::Vec3> position, const std::string& text, eng::Color color, float duration);
  // The texts still waiting for their turn on screen, oldest first.
  const std::deque<ScoreTextData>& waitingTexts() const { return texts_; }
  std::optional<ScoreTextData> TakeWaitingText();
  // Forgets the texts still waiting: for a caller that scores thousands of kills with no
  // frame between to post them.
  void DropWaitingTexts() { texts_.clear(); }

 private:
  void ScoreChanged();
  const ScoreRules* rules_;
  ScoreState state_;
  std::deque<ScoreTextData> texts_;
};

}  // namespace game
