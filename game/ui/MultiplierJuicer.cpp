#include "game/ui/MultiplierJuicer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIWidget.h"
#include "game/frame/GameRoot.h"
#include "game/ui/PauseController.h"

namespace game {

void MultiplierJuicer::Describe(eng::FieldTable& f) {
  f.Float("scaleFactor", &MultiplierJuicer::scaleFactor, {0, 100});
  f.Float("effectDuration", &MultiplierJuicer::effectDuration, eng::kSecondsRange);
  f.Float("colorCyclePeriod", &MultiplierJuicer::colorCyclePeriod, {0.01, 3600});
  f.Float("undulatePeriod", &MultiplierJuicer::undulatePeriod, {0.01, 3600});
  f.Float("undulateScaleFactor", &MultiplierJuicer::undulateScaleFactor, {0, 100});
  f.Colors("colors", &MultiplierJuicer::colors);
  f.Bool("changeColors", &MultiplierJuicer::changeColors);
  f.Int("poppingMaxOut", &MultiplierJuicer::poppingMaxOut, {0, 1000});
}

void MultiplierJuicer::Awake() {
  originalScale = currentScale = gameObject()->localScale();
  // fmod keeps the sign, so a negative angle gets a full turn added: 390 becomes 30, and -30
  // becomes 330.
  float z = std::fmod(gameObject()->localRotation(), 360.0f);
  if (z < 0) z += 360;
  originalRotation = {0, 0, z};
  widget = gameObject()->GetBehaviour<eng::UIWidget>();
  doneWithPop = false;
  Subscribe();
}

void MultiplierJuicer::Start() { Subscribe(); }

void MultiplierJuicer::Subscribe() {
  // The pause panel may wake after us: the first frame tries again.
  if (subscribed_) return;
  if (PauseController* pause = GameRoot::PausePanel()) {
    pauseToken_ = pause->SubscribePauseStateChange([this](bool paused) { OnPauseStateChange(paused); });
    subscribed_ = true;
  }
}

void MultiplierJuicer::OnDestroy() {
  if (PauseController* pause = GameRoot::PausePanel(); pause && subscribed_) pause->UnsubscribePauseStateChange(pauseToken_);
  subscribed_ = false;
}

void MultiplierJuicer::OnEnable() {
  if (pendingUpdate) {
    // Replaying currentMultiplier means Pop sees no change of value, so it plays but settles at
    // the size it began with.
    pendingUpdate = false;
    UpdateMultiplier(currentMultiplier);
  }
}

void MultiplierJuicer::Update() {
  if (doneWithPop) {
    doneWithPop = false;
    StartSequence(Undulate());
  }
}

void MultiplierJuicer::UpdateMultiplier(int m) {
  if (!widget) return;
  StopAllSequences();
  // A jitter stopped halfway would otherwise leave the object tilted.
  gameObject()->SetLocalRotation(originalRotation.z);
  if (m < 2) {
    currentScale = originalScale;
    gameObject()->SetLocalScale(originalScale);
    colorIndex = 0;
  } else if (gameObject()->activeInHierarchy()) {
    gameObject()->SetLocalScale(currentScale);
    StartSequence(Jitter(2, effectDuration));
    StartSequence(Pop(m));
    if (changeColors) StartSequence(ColorCycle(m));
  } else {
    // An inactive object only remembers the value here; OnEnable plays the effect later.
    pendingUpdate = true;
  }
  // Stays after the sequences are started: Pop compares m with currentMultiplier, and setting it
  // earlier would make them equal and rule out growth.
  currentMultiplier = m;
}

void MultiplierJuicer::ScaleTween(eng::Vec3 from, eng::Vec3 to, float duration, bool easeInOut) {
  eng::TweenScale* t = eng::TweenScale::Begin(gameObject(), duration, to);
  t->from = from;
  t->method = easeInOut ? eng::UITweener::Method::EaseInOut : eng::UITweener::Method::Linear;
}

eng::Sequence MultiplierJuicer::WaitForTween(eng::UITweener* tween) {
  // Factor, not the enabled flag: a paused tween is switched off but not finished.
  eng::Ref<eng::UITweener> t(tween);
  while (t && t->tweenFactor() < 1) co_await eng::NextFrame{};
}

eng::Sequence MultiplierJuicer::Jitter(int count, float duration) {
  const float p = duration / (2.0f * static_cast<float>(count));
  for (int i = 0; i < 2 * count; ++i) {
    while (!enabled()) co_await eng::NextFrame{};
    eng::TweenRotation* r = eng::TweenRotation::Begin(gameObject(), p, originalRotation.z + (i % 2 == 0 ? 10.0f : -10.0f));
    r->from = originalRotation.z;
    r->method = eng::UITweener::Method::Linear;
    co_await eng::Seconds{p};
  }
  if (auto* r = gameObject()->GetBehaviour<eng::TweenRotation>()) scene()->Destroy(r);
  gameObject()->SetLocalRotation(originalRotation.z);
}

eng::Sequence MultiplierJuicer::Pop(int m) {
  const eng::Vec3 s = gameObject()->localScale();
  const eng::Vec3 o = originalScale;
  eng::Vec3 r = s;
  if (m != currentMultiplier && m < poppingMaxOut) {
    const float ol = o.Length();
    // Growth is a fixed step measured against the original size. With scaleFactor 1.5, a display
    // at 1 times its original size peaks at 1.5 and settles at 1.25, and the next pop settles at
    // 1.5. At poppingMaxOut and above, it settles back where it started.
    r = o * ((ol > 0 ? s.Length() / ol : 1.0f) + (scaleFactor - 1) * 0.5f);
  }
  ScaleTween(s, s * scaleFactor, effectDuration * 0.5f, false);
  co_await WaitForTween(gameObject()->GetBehaviour<eng::TweenScale>());
  ScaleTween(gameObject()->localScale(), r, effectDuration * 0.5f, true);
  co_await WaitForTween(gameObject()->GetBehaviour<eng::TweenScale>());
  // Written only once the pop completes, so an interrupted pop leaves the previous settled size in
  // force.
  currentScale = r;
  doneWithPop = true;
}

eng::Sequence MultiplierJuicer::Undulate() {
  for (;;) {
    while (!enabled()) co_await eng::NextFrame{};
    const eng::Vec3 s = gameObject()->localScale();
    ScaleTween(s, s * undulateScaleFactor, undulatePeriod * 0.5f, false);
    co_await WaitForTween(gameObject()->GetBehaviour<eng::TweenScale>());
    // Returning to currentScale, not to the size just read, keeps the cycles from drifting. The
    // loop has no exit of its own; UpdateMultiplier stops it.
    ScaleTween(gameObject()->localScale(), currentScale, undulatePeriod * 0.5f, true);
    co_await WaitForTween(gameObject()->GetBehaviour<eng::TweenScale>());
  }
}

eng::Sequence MultiplierJuicer::ColorCycle(int m) {
  if (colors.empty()) co_return;
  for (;;) {
    while (!enabled()) co_await eng::NextFrame{};
    if (colorIndex >= static_cast<int>(colors.size())) colorIndex = 0;
    const eng::Color start = colors[static_cast<size_t>(colorIndex)];
    ++colorIndex;
    if (colorIndex > m - 1 || colorIndex >= static_cast<int>(colors.size())) colorIndex = 0;
    const eng::Color end = colors[static_cast<size_t>(colorIndex)];
    const float f = colorCyclePeriod / static_cast<float>(m);
    if (f <= 0) {
      if (widget) widget->color = end;
      co_await eng::NextFrame{};
      continue;
    }
    co_await eng::Over(f, [&](float t) {
      if (widget) widget->color = eng::Color::Lerp(start, end, std::clamp(t / f, 0.0f, 1.0f));
    });
  }
}

void MultiplierJuicer::OnPauseStateChange(bool isPaused) {
  gameObject()->Walk(true, [&](eng::GameObject* g) {
    for (auto& b : g->behaviours())
      if (auto* t = dynamic_cast<eng::UITweener*>(b.get())) t->SetEnabled(!isPaused);
    return true;
  });
}

}  // namespace game
