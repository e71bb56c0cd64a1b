#include "game/combat/ScoreKeeper.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace game {

int ScoreKeeper::RoundScoreAddition(float modifier, int points) {
  const float product = modifier * static_cast<float>(points);
  // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const float r = std::nearbyint(product);
  std::fesetround(saved);
  return static_cast<int>(r);
}

int ScoreKeeper::KillPoints(int n, int layers, int displayedRound) const {
  const int base = n * rules_->perfectKillPts * (2 * layers + 1);
  const int rounds = std::min(rules_->roundMultiplierCap, displayedRound - 1);
  const int roundBonus = static_cast<int>(static_cast<float>(base) * rules_->perRoundBonusFactor * static_cast<float>(rounds));
  return state_.streakMultiplier * (base + roundBonus);
}

void ScoreKeeper::ScoreChanged() {
  if (listeners.scoreChanged) listeners.scoreChanged(Score());
}

int ScoreKeeper::RecordKill(int peers, int layers, int displayedRound, float modifier, eng::Color color) {
  state_.totalKills += 1;
  state_.totalPerfectKills += 1;
  const int points = KillPoints(peers, layers, displayedRound);
  state_.score += RoundScoreAddition(modifier, points);
  ScoreChanged();
  CreateInfoText(std::nullopt, "+" + std::to_string(points), color, 0.25f);
  return points;
}

void ScoreKeeper::RecordBeam(int kills, bool streak, bool hitSomething) {
  ScoreState& s = state_;
  s.beamsFired += 1;
  if (!streak) return;
  if (kills > 0) {
    s.streakCount += 1;
    const int step = std::max(1, rules_->perfectBeamsPerStreakIncrement);
    const int uncapped = s.streakCount / step + 1;
    const int before = s.streakMultiplier;
    s.streakMultiplier = std::min(rules_->streakMultiplierCap, uncapped);
    if (uncapped >= rules_->streakMultiplierCap && s.streakMultiplier != before && listeners.multiplierCapReached)
      listeners.multiplierCapReached();
    s.bestStreakCount = std::max(s.bestStreakCount, s.streakCount);
    if (kills > 1 && listeners.multiKill) listeners.multiKill(kills);
  } else if (!hitSomething) {
    s.perfectRound = false;
    s.streakMultiplier = 1;
    s.streakCount = 0;
  }
  RefreshMultiplier();
}

void ScoreKeeper::RecordCompletedRound(int roundComplete) {
  state_.perfectRound = true;
  state_.furthestRound = roundComplete;
  if (listeners.roundCompleted) listeners.roundCompleted();
}

void ScoreKeeper::RefreshMultiplier() {
  if (listeners.multiplierChanged) listeners.multiplierChanged(state_.streakMultiplier);
}

void ScoreKeeper::AddPoints(float modifier, int points) {
  state_.score += RoundScoreAddition(modifier, points);
  ScoreChanged();
}

void ScoreKeeper::AddShownPoints(int points) {
  state_.score += points;
  ScoreChanged();
}

void ScoreKeeper::CreateInfoText(std::optional<eng::Vec3> position, const std::string& text, eng::Color color, float duration) {
  texts_.push_back(ScoreTextData{text, color, duration, position});
}

std::optional<ScoreKeeper::ScoreTextData> ScoreKeeper::TakeWaitingText() {
  if (texts_.empty()) return std::nullopt;
  ScoreTextData data = texts_.front();
  texts_.pop_front();
  return data;
}

}  // namespace game
