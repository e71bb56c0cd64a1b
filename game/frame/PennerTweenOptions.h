#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace game {

enum class EaseType : int32_t { EaseOutBounce = 0, EaseInOutBackElastic = 1 };

// How one position tween runs; authored on the tween's object or built by code.
struct PennerTweenOptions {
  EaseType type = EaseType::EaseOutBounce;
  float duration = 0;  // seconds at a tween time scale of 1
  eng::Vec3 startValue;
  eng::Vec3 endValue;
  bool useCurrentPositionAsStartValue = false;
  bool useCurrentPositionAsEndValue = false;
  bool isStartValueRelative = false;  // startValue is an offset from the end
  bool isEndValueRelative = false;    // endValue is an offset from the start
  bool useWorldSpace = false;
  bool refireOnActivate = false;
  bool useRealTime = false;
  // The player's own seconds, slow frames and all (a wait the player sits through, as the
  // title's slide): never for anything a run's rules depend on.
  bool usePlayerTime = false;
};

}  // namespace game
