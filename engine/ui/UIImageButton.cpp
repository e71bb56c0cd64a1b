/*
 * Turns press, hover and enabled state into a sprite name. The message handlers and SetIsEnabled
 * only update flags, then Refresh picks the name by priority (disabled, pressed, hovered, normal)
 * and Show applies it to the target.
 */
#include "engine/ui/UIImageButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UISprite.h"

namespace eng {

void UIImageButton::Describe(FieldTable& f) {
  f.Behaviour("target", &UIImageButton::target, "UISprite");
  f.String("normalSprite", &UIImageButton::normalSprite);
  f.String("hoverSprite", &UIImageButton::hoverSprite);
  f.String("pressedSprite", &UIImageButton::pressedSprite);
  f.String("disabledSprite", &UIImageButton::disabledSprite);
  f.Bool("isEnabled", &UIImageButton::isEnabled);
  f.Bool("focusable", &UIImageButton::focusable);
  f.Bool("focusFirst", &UIImageButton::focusFirst);
  f.Bool("pixelPerfect", &UIImageButton::pixelPerfect);
}

void UIImageButton::Awake() {
  if (!target) target = Ref<UISprite>(gameObject()->GetBehaviourInChildren<UISprite>(true));
}

void UIImageButton::Start() {
  // Applied after every creation step, so an authored disabled button shows it; an enabled
  // one leaves its collider as authored.
  if (!isEnabled) SetIsEnabled(false);
}

void UIImageButton::OnEnable() {
  // OnPress and OnHover ignore messages while the behaviour is disabled, so a release or leave may
  // have been missed; stale flags would show the wrong image.
  hovered_ = pressed_ = false;
  Refresh();
}

void UIImageButton::SetIsEnabled(bool on) {
  isEnabled = on;
  if (auto* c = gameObject()->GetBehaviour<UICollider>()) c->SetEnabled(on);
  if (!on) hovered_ = pressed_ = false;
  Refresh();
}

void UIImageButton::Show(const std::string& name) {
  UISprite* s = target.get();
  // An empty name keeps the current image, so a button without a `pressedSprite` stays on its
  // hover or normal image when pressed.
  if (!s || name.empty() || s->spriteName == name) return;
  s->SetSpriteName(name);
  if (pixelPerfect) s->MakePixelPerfect();
}

void UIImageButton::Refresh() {
  if (!isEnabled) Show(disabledSprite.empty() ? normalSprite : disabledSprite);
  else if (pressed_) Show(pressedSprite);
  else if (hovered_) Show(hoverSprite.empty() ? normalSprite : hoverSprite);
  else Show(normalSprite);
}

void UIImageButton::OnPress(bool pressed) {
  // Releases are dropped here too, which is why SetIsEnabled(false) clears both flags itself.
  if (!isEnabled || !enabled()) return;
  pressed_ = pressed;
  Refresh();
}

void UIImageButton::OnHover(bool over) {
  if (!isEnabled || !enabled()) return;
  hovered_ = over;
  Refresh();
}

}  // namespace eng
