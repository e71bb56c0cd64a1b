#include "game/world/OpacityInterpolation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {
bool ParseCurve(const nlohmann::json& j, eng::Curve& out, std::string& error) { return eng::Curve::FromJson(j, out, error); }
}  // namespace

void OpacityInterpolation::Describe(eng::FieldTable& f) {
  f.Custom("opacityCurve", &OpacityInterpolation::opacityCurve, &ParseCurve);
  f.Float("period", &OpacityInterpolation::period, {-1e4, 1e4});
}

void OpacityInterpolation::Awake() {
  if (period <= 0) period = 1;
  t = eng::Random::Effects().Range(0.0f, period);
}

void OpacityInterpolation::Update() {
  if (auto* s = gameObject()->GetBehaviour<eng::SpriteRenderer>()) {
    const float phase = t / period;
    // Only the fraction is used: t = 2.5 with period 2 gives 1.25, read at 0.25.
    s->opacity = opacityCurve.Evaluate(phase - std::floor(phase));
  }
  t += eng::Time::deltaTime();
}

}  // namespace game
