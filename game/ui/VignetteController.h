#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class UISprite;
}

namespace game {

// Dark gradients at the screen's edges that frame the menus and the pause screen.
class VignetteController : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::UISprite>> gradients;  // authored
  bool useRealTime = false;
  float sceneAlpha = 0.5f;    // the authored alpha of the first gradient
  float currentAlpha = 0.5f;  // the alpha last applied

  static void Describe(eng::FieldTable& f);
  void Awake() override;

  void FadeIn(float duration) { FadeIn(duration, false, -1); }
  // A negative alpha means the vignette's own authored alpha.
  void FadeIn(float duration, bool inUseRealTime, float alpha);
  void FadeOut(float duration) { FadeOut(duration, false); }
  void FadeOut(float duration, bool inUseRealTime);

 private:
  void StartFade(float to, float duration, bool inUseRealTime);
  void Apply(float alpha);
  eng::Sequence FadeSequence(float a, float b, float d);
};

}  // namespace game
