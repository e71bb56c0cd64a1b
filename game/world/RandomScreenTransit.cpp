#include "game/world/RandomScreenTransit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Scene.h"
#include "game/world/EffectsRandom.h"

namespace game {

eng::Rng& EffectsRandom() { return eng::Random::Effects(); }

void RandomScreenTransit::Describe(eng::FieldTable& f) {
  f.Curve("minRelativeYCurve", &RandomScreenTransit::minRelativeYCurve, eng::kPositionRange);
  f.Curve("maxRelativeYCurve", &RandomScreenTransit::maxRelativeYCurve, eng::kPositionRange);
  f.Float("relativeTargetX", &RandomScreenTransit::relativeTargetX, eng::kPositionRange);
  f.Float("duration", &RandomScreenTransit::duration, {0.01, 600});
  f.Float("weightCycle", &RandomScreenTransit::weightCycle, {-100, 100});
}

void RandomScreenTransit::Awake() {
  startingPos = gameObject()->localPosition();
  awoke = true;
}

void RandomScreenTransit::OnEnable() {
  // An enable that comes before Awake has no starting position to travel from.
  if (!awoke) return;
  StopAllSequences();
  StartSequence(Travel());
}

eng::Sequence RandomScreenTransit::Travel() {
  constexpr float kTwoPi = 6.28318530718f;
  weight = EffectsRandom().Range(0.0f, 1.0f) * kTwoPi;
  if (weight >= kTwoPi) weight = 0;
  gameObject()->SetLocalPosition(startingPos);
  co_await eng::Over(
      duration,
      [this](float t) {
        const float q = t / duration;
        const float w = std::clamp(std::sin(weight + q * weightCycle) * 0.5f + 0.5f, 0.0f, 1.0f);
        const float lo = minRelativeYCurve.Evaluate(q), hi = maxRelativeYCurve.Evaluate(q);
        gameObject()->SetLocalPosition(startingPos + eng::Vec3{relativeTargetX * q, lo + w * (hi - lo), 0});
      },
      {.order = eng::OverCount::Order::StepThenAdvance});
}

}  // namespace game
