#include "engine/ui/UIButton.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UIAssets.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIWidget.h"

namespace eng {

void UIButton::Describe(FieldTable& f) {
  f.Object("tweenTarget", &UIButton::tweenTarget);
  f.Color("hover", &UIButton::hover);
  f.Color("pressed", &UIButton::pressed);
  f.Color("disabledColor", &UIButton::disabledColor);
  f.Float("duration", &UIButton::duration, kSecondsRange);
  f.Bool("isEnabled", &UIButton::isEnabled);
  f.Bool("focusable", &UIButton::focusable);
  f.Bool("focusFirst", &UIButton::focusFirst);
  f.Bool("clickSound", &UIButton::clickSound);
}

UIWidget* UIButton::target() const {
  GameObject* g = tweenTarget ? tweenTarget.get() : gameObject();
  if (auto* w = g->GetBehaviour<UIWidget>()) return w;
  return g->GetBehaviourInChildren<UIWidget>(true);
}

void UIButton::Awake() {
  if (UIWidget* w = target()) defaultColor_ = w->color;
  from_ = to_ = defaultColor_;
}

void UIButton::Start() {
  // Applied after every creation step, so an authored disabled button shows it; an enabled
  // one leaves its collider as authored.
  if (!isEnabled) SetIsEnabled(false);
}

void UIButton::SetDefaultColor(Color c) {
  defaultColor_ = c;
  if (isEnabled && !hovered_) TweenTo(c);
}

void UIButton::SetIsEnabled(bool on) {
  isEnabled = on;
  if (auto* c = gameObject()->GetBehaviour<UICollider>()) c->SetEnabled(on);
  // OnHover is ignored while disabled, so a pointer leaving then would go unnoticed and the flag
  // would stay set.
  if (!on) hovered_ = false;
  TweenTo(on ? defaultColor_ : disabledColor);
}

void UIButton::OnDisable() {
  // A button switched off mid-press comes back at rest.
  hovered_ = false;
  // Ends any fade, since the resting colour is written directly below.
  t_ = 1;
  if (UIWidget* w = target()) w->color = isEnabled ? defaultColor_ : disabledColor;
}

void UIButton::TweenTo(Color c) {
  UIWidget* w = target();
  if (!w) return;
  from_ = w->color;
  to_ = c;
  t_ = 0;
  // Without updates a fade would never finish, so the colour is set at once; this also keeps a
  // zero duration out of the division in Update.
  if (duration <= 0 || !isActiveAndEnabled()) {
    t_ = 1;
    w->color = c;
  }
}

void UIButton::Update() {
  if (t_ >= 1) return;
  // With duration 0.2 and frames of 0.05 s, t_ grows by 0.25 a frame and the fade takes about
  // four.
  t_ = std::min(1.0f, t_ + Time::unscaledDeltaTime() / duration);
  if (UIWidget* w = target()) w->color = Color::Lerp(from_, to_, t_);
}

void UIButton::OnPress(bool isPressed) {
  if (!isEnabled || !enabled()) return;
  // On release the tint goes back to hover if the pointer is still over the button.
  TweenTo(isPressed ? pressed : (hovered_ ? hover : defaultColor_));
}

void UIButton::OnHover(bool over) {
  if (!isEnabled || !enabled()) return;
  hovered_ = over;
  TweenTo(over ? hover : defaultColor_);
}

void UIButton::OnTransit(bool inTransit) { OnPress(inTransit); }

bool UIButton::InsideSlider() const {
  for (const GameObject* g = gameObject(); g; g = g->parent())
    if (g->GetBehaviour<UISlider>()) return true;
  return false;
}

void UIButton::OnClick() {
  if (!isEnabled || !isActiveAndEnabled()) return;
  if (clickSound && !InsideSlider()) {
    const UIAssets& assets = UIAssets::Of(*gameObject()->scene());
    if (!assets.clickSound.empty()) Audio::PlayOneShot(assets.clickSound, assets.clickVolume);
  }
  auto callbacks = onClick;  // a handler may change the list
  for (auto& cb : callbacks)
    if (cb) cb();
}

}  // namespace eng
