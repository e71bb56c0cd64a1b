/*
 * Supplies random picks, ease curves, a name search and waiting on tweens. The curves come in
 * layers: the _Penner functions hold the formulas in terms of start and change, the start/end
 * forms subtract to get the change, and the progress forms clamp pct and run with a duration of 1.
 * Seeds for private generators come from a per-scene generator, apart from the shared one that
 * RandomBool draws on.
 */
#include "game/frame/Utilities.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/frame/PennerTween.h"

namespace game {

namespace {
// Each scene deals the seeds of its own generators.
struct OwnSeeds : eng::SceneState {
  // The fixed starting seed makes a scene deal the same seeds in the same order until
  // SeedOwnGenerators changes it.
  eng::Rng seeds{0x5eed5u};
};
eng::Rng& OwnGeneratorSeeds() {
  if (eng::Scene* s = eng::Scene::Current()) return s->State<OwnSeeds>().seeds;
  static thread_local eng::Rng outside(0x5eed5u);  // code that runs with no scene (a unit test)
  return outside;
}
}  // namespace

void Utilities::SeedOwnGenerators(uint64_t seed) { OwnGeneratorSeeds().Seed(seed); }

uint64_t Utilities::NextOwnGeneratorSeed() {
  eng::Rng& s = OwnGeneratorSeeds();
  // Drawn in its own statement because the operands of | have no fixed evaluation order, so a
  // single expression could swap the halves between compilers.
  const uint64_t hi = s.NextU32();
  return (hi << 32) | s.NextU32();
}

bool Utilities::RandomBool() { return eng::Random::Range(0, 2) == 1; }

float Utilities::randomValueIncludeNegation() {
  const float v = eng::Random::Value();
  return eng::Random::Range(0, 2) == 0 ? -v : v;
}

// Four parabolas with the same steepness, each shifted to its own centre and raised to its own low
// point. With b 0, c 1 and t/d 0.5 the second applies: u becomes about -0.045 and the result about
// 0.766. d must not be zero.
float Utilities::EaseOutBounce_Penner(float t, float b, float c, float d) {
  float u = t / d;
  // The segment bounds are compared in double precision, the arithmetic is float.
  const double ud = u;
  if (ud < 1 / 2.75) return c * (7.5625f * u * u) + b;
  if (ud < 2 / 2.75) {
    u -= 0.54545456f;
    return c * (7.5625f * u * u + 0.75f) + b;
  }
  if (ud < 2.5 / 2.75) {
    u -= 0.8181818f;
    return c * (7.5625f * u * u + 0.9375f) + b;
  }
  u -= 0.95454544f;
  return c * (7.5625f * u * u + 0.984375f) + b;
}

float Utilities::EaseInOutBackElastic_Penner(float t, float b, float c, float d) {
  // The overshoot 1.70158 x 1.525 folded into the constants.
  float u = t / (d / 2);
  // Both halves give b + c/2 where they meet at u = 1; the curve dips below the start early on and
  // passes the end before settling on it.
  if (u < 1) return c / 2 * (u * u * (3.5949094f * u - 2.5949094f)) + b;
  u -= 2;
  return c / 2 * (u * u * (3.5949094f * u + 2.5949094f) + 2) + b;
}

// Here s sets the overshoot: 1.70158 matches the fixed version up to rounding, and 0 leaves a
// plain cubic without any.
float Utilities::EaseInOutBackElastic_Penner(float t, float b, float c, float d, float s) {
  const float s2 = s * 1.525f;
  float u = t / (d / 2);
  if (u < 1) return c / 2 * (u * u * ((s2 + 1) * u - s2)) + b;
  u -= 2;
  return c / 2 * (u * u * ((s2 + 1) * u + s2) + 2) + b;
}

// A quadratic that slows toward the end: halfway through the time it has covered 0.75 of the
// change.
float Utilities::EaseOut_Penner(float t, float b, float c, float d) { return b - c * (t / d) * (t / d - 2); }

float Utilities::EaseOutBounce(float t, float start, float end, float d) {
  return EaseOutBounce_Penner(t, start, end - start, d);
}

eng::Vec3 Utilities::EaseOutBounce(float t, eng::Vec3 start, eng::Vec3 end, float d) {
  return {EaseOutBounce(t, start.x, end.x, d), EaseOutBounce(t, start.y, end.y, d), EaseOutBounce(t, start.z, end.z, d)};
}

float Utilities::EaseInOutBackElastic(float t, float start, float end, float d) {
  return EaseInOutBackElastic_Penner(t, start, end - start, d);
}

eng::Vec3 Utilities::EaseInOutBackElastic(float t, eng::Vec3 start, eng::Vec3 end, float d) {
  return {EaseInOutBackElastic(t, start.x, end.x, d), EaseInOutBackElastic(t, start.y, end.y, d),
          EaseInOutBackElastic(t, start.z, end.z, d)};
}

float Utilities::EaseOutBounce(float start, float end, float pct) {
  return EaseOutBounce_Penner(eng::Clamp01(pct), start, end - start, 1);
}

// Only the progress is clamped, so the result can still go outside start and end in between.
float Utilities::EaseInOutBackElastic(float start, float end, float pct) {
  return EaseInOutBackElastic_Penner(eng::Clamp01(pct), start, end - start, 1);
}

float Utilities::EaseOut(float start, float end, float pct) { return EaseOut_Penner(eng::Clamp01(pct), start, end - start, 1); }

eng::GameObject* Utilities::FindInChildren(eng::GameObject* node, const std::string& name) {
  eng::GameObject* found = nullptr;
  if (node)
    node->Walk(true, [&](eng::GameObject* g) {
      if (g->name() == name) found = g;
      return found == nullptr;
    });
  return found;
}

bool Utilities::AreTweensActive(eng::GameObject* root) {
  if (!root) return false;
  // Asked every frame while a screen waits: the list is kept between calls.
  thread_local std::vector<PennerTween*> tweens;
  root->GetBehavioursInChildren(tweens, false);
  for (PennerTween* t : tweens)
    if (t->isActive()) return true;
  return false;
}

eng::Sequence Utilities::WaitForTweensToComplete(eng::GameObject* root) {
  // Held as references rather than raw pointers because a tween may be destroyed during the frames
  // spent waiting; the loop counts such a tween as finished.
  std::vector<eng::Ref<PennerTween>> tweens;
  if (root)
    for (PennerTween* t : root->GetBehavioursInChildren<PennerTween>(false)) tweens.emplace_back(t);
  bool anyActive;
  do {
    anyActive = false;
    for (auto& t : tweens) anyActive = anyActive || (t && t->isActive());
    // Comes after the check, so the sequence ends one frame after the first check that finds no
    // listed tween active.
    co_await eng::NextFrame{};
  } while (anyActive);
}

}  // namespace game
