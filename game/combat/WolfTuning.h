#pragma once

namespace game {

// The part of the game's tuning a wolf reads itself: how Easy mode eases the wolves off as
// they close in. The tuning asset (spawning/BrindleTweakables) carries it, so a wolf finds
// it without knowing the rest of the spawning data.
struct WolfTuning {
  float easyModePctDistanceSlowdownMin = 0;  // fractions of the play area
  float easyModePctDistanceSlowdownMax = 0;
  float easyModePctDistanceSpeedFactor = 0;

  // The wolves' part of the tuning of the scene being run; null without one.
  static const WolfTuning* Instance();
};

}  // namespace game
