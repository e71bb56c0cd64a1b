#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/core/Random.h"
#include "game/frame/ShuffleSequence.h"

namespace eng {
class GameObject;
}

namespace game {

// Shared helpers of the game: random picks and the ease curves.
class Utilities {
 public:
  // --- random selection ---
  // The entries of `source` in random order, produced lazily. Without a generator the
  // sequence gets one of its own, so it leaves the shared generator's draws alone.
  template <class T>
  static ShuffleSequence<T> Shuffle(std::vector<T> source) {
    return ShuffleSequence<T>(std::move(source), NextOwnGeneratorSeed());
  }
  template <class T>
  static ShuffleSequence<T> Shuffle(std::vector<T> source, eng::Rng& rng) {
    return ShuffleSequence<T>(std::move(source), rng);
  }
  // Seeds the generators that Shuffle makes for itself, so runs with one seed repeat.
  static void SeedOwnGenerators(uint64_t seed);

  static bool RandomBool();
  static float randomValueIncludeNegation();  // in [-1, 1]

  // --- ease curves: t elapsed, b start, c change, d duration ---
  static float EaseOutBounce_Penner(float t, float b, float c, float d);
  static float EaseInOutBackElastic_Penner(float t, float b, float c, float d);
  static float EaseInOutBackElastic_Penner(float t, float b, float c, float d, float s);
  static float EaseOut_Penner(float t, float b, float c, float d);

  static float EaseOutBounce(float t, float start, float end, float d);
  static eng::Vec3 EaseOutBounce(float t, eng::Vec3 start, eng::Vec3 end, float d);
  static float EaseInOutBackElastic(float t, float start, float end, float d);
  static eng::Vec3 EaseInOutBackElastic(float t, eng::Vec3 start, eng::Vec3 end, float d);

  // Progress forms: pct is clamped to [0, 1].
  static float EaseOutBounce(float start, float end, float pct);
  static float EaseInOutBackElastic(float start, float end, float pct);
  static float EaseOut(float start, float end, float pct);

  // --- scene search and tweens ---
  // The first object named `name` in a depth-first, parent-first walk from `node`
  // (the node itself first), inactive objects included; nullptr if none.
  static eng::GameObject* FindInChildren(eng::GameObject* node, const std::string& name);
  // Any position tween running on an active object at or below `root`.
  static bool AreTweensActive(eng::GameObject* root);
  // Ends once the tweens found under `root` when it starts have all stopped; always
  // lasts at least one frame. Await it from a sequence.
  static eng::Sequence WaitForTweensToComplete(eng::GameObject* root);

 private:
  static uint64_t NextOwnGeneratorSeed();
};

}  // namespace game
