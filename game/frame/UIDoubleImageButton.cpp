#include "game/frame/UIDoubleImageButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UISprite.h"

namespace game {

void UIDoubleImageButton::Describe(eng::FieldTable& f) {
  f.Behaviour("target", &UIDoubleImageButton::target, "UISprite");
  f.String("normalSprite", &UIDoubleImageButton::normalSprite);
  f.String("hoverSprite", &UIDoubleImageButton::hoverSprite);
  f.String("pressedSprite", &UIDoubleImageButton::pressedSprite);
  f.Behaviour("pressedSecondarySprite", &UIDoubleImageButton::pressedSecondarySprite, "UISprite");
  f.Bool("makePixelPerfectOnChanges", &UIDoubleImageButton::makePixelPerfectOnChanges);
  f.Float("alpha", &UIDoubleImageButton::alpha, eng::kUnitRange);
}

void UIDoubleImageButton::FindParts() {
  if (!target) target = gameObject()->GetBehaviourInChildren<eng::UISprite>(true);
  if (!pressedSecondarySprite)
    for (auto* s : gameObject()->GetBehavioursInChildren<eng::UISprite>(true))
      if (s != target.get()) {
        pressedSecondarySprite = s;
        break;
      }
}

void UIDoubleImageButton::Start() {
  FindParts();
  if (auto* s = pressedSecondarySprite.get()) s->SetEnabled(false);
  if (auto* t = target.get()) t->alpha = alpha;
}

void UIDoubleImageButton::OnDisable() {
  // A button taken off screen mid-press must not stay held.
  isPressed = false;
  Show(normalSprite);
  if (auto* s = pressedSecondarySprite.get()) s->SetEnabled(false);
}

void UIDoubleImageButton::SetAlpha(float a) {
  if (a == alpha) return;
  alpha = a;
  if (auto* t = target.get()) t->alpha = a;
}

void UIDoubleImageButton::Show(const std::string& name) {
  eng::UISprite* t = target.get();
  // An unauthored face keeps the image it has rather than going blank.
  if (!t || name.empty()) return;
  t->SetSpriteName(name);
  if (makePixelPerfectOnChanges) t->MakePixelPerfect();
}

void UIDoubleImageButton::OnPress(bool pressed) {
  if (!enabled()) return;
  isPressed = pressed;
  FindParts();
  Show(pressed ? pressedSprite : normalSprite);
  if (auto* s = pressedSecondarySprite.get()) s->SetEnabled(pressed);
}

void UIDoubleImageButton::OnHover(bool isOver) {
  if (!enabled() || !target) return;
  Show(isOver ? hoverSprite : normalSprite);
}

}  // namespace game
