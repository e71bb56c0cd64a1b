/*
 * Fades a group of gradient sprites together by driving one shared alpha. Awake takes the authored
 * alpha and sizes the sprites; later fades run as a sequence from the alpha last applied to the
 * requested one. Starting a fade stops the one under way, so it continues from wherever that one
 * had got to.
 */
#include "game/ui/VignetteController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"

namespace game {

void VignetteController::Describe(eng::FieldTable& f) {
  f.Behaviours("gradients", &VignetteController::gradients, "UISprite");
  f.Bool("useRealTime", &VignetteController::useRealTime);
}

void VignetteController::Awake() {
  sceneAlpha = -1;
  // The first gradient present sets the common alpha and the later ones are made to match. The -1
  // marks that none has been found yet.
  for (auto& g : gradients) {
    if (!g) continue;
    if (sceneAlpha < 0)
      sceneAlpha = g->alpha;
    else
      g->alpha = sceneAlpha;
  }
  currentAlpha = sceneAlpha;
  // The gradients are one unit wide: stretch them to twice the screen's width.
  eng::UIRoot* root = eng::UIRoot::Find(gameObject());
  const float width = root ? root->activeWidth() : 1280.0f;
  for (auto& g : gradients)
    if (g) {
      eng::Vec3 s = g->gameObject()->localScale();
      s.x = width * 2;
      g->gameObject()->SetLocalScale(s);
    }
}

void VignetteController::Apply(float alpha) {
  for (auto& g : gradients)
    if (g) g->alpha = alpha;
  currentAlpha = alpha;
}

void VignetteController::FadeIn(float duration, bool inUseRealTime, float alpha) {
  if (alpha < 0) alpha = sceneAlpha;
  // Has to precede StartFade, which skips the fade on an inactive object.
  if (currentAlpha >= 0) gameObject()->SetActive(true);
  StartFade(alpha, duration, inUseRealTime);
}

void VignetteController::FadeOut(float duration, bool inUseRealTime) { StartFade(0, duration, inUseRealTime); }

void VignetteController::StartFade(float to, float duration, bool inUseRealTime) {
  useRealTime = inUseRealTime;
  StopAllSequences();
  // A sequence of an inactive object would stop at once; then the end value is all there is.
  if (!gameObject()->activeInHierarchy()) {
    Apply(to);
    return;
  }
  StartSequence(FadeSequence(currentAlpha, to, duration));
}

eng::Sequence VignetteController::FadeSequence(float a, float b, float d) {
  float t = 0;
  double lastReal = eng::Time::realTimeSinceStartup();
  while (t <= d) {
    // From 0.2 to 0.6 over 2 seconds, t = 1 gives 0.4. A duration of 0 gets one pass that applies
    // b without dividing.
    Apply(d <= 0 ? b : a + (b - a) * std::clamp(t / d, 0.0f, 1.0f));
    if (useRealTime) {
      const double now = eng::Time::realTimeSinceStartup();
      t += static_cast<float>(now - lastReal);
      lastReal = now;
    } else {
      t += eng::Time::deltaTime();
    }
    co_await eng::EndOfFrame{};
  }
  // A fade that ends at zero also switches the object off; FadeIn switches it on again.
  if (b <= 0) gameObject()->SetActive(false);
}

}  // namespace game
