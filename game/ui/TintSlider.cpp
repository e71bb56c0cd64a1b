/*
 * Finds the parts of the slider on its own object once at start, then colours them. Each part is
 * optional and is skipped when not found, but without a slider nothing is coloured at all.
 */
#include "game/ui/TintSlider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"

namespace game {

void TintSlider::Describe(eng::FieldTable& f) { f.Color("sliderColor", &TintSlider::sliderColor); }

void TintSlider::Start() {
  slider = gameObject()->GetBehaviour<eng::UISlider>();
  eng::UISlider* s = slider.get();
  if (!s) return;
  foreground = s->foreground;
  // The first sprite whose object name contains "Background" is taken, so "BackgroundLeft" would
  // match as well.
  for (eng::UISprite* sprite : gameObject()->GetBehavioursInChildren<eng::UISprite>(true))
    if (sprite->gameObject()->name().find("Background") != std::string::npos) {
      background = sprite;
      break;
    }
  if (eng::GameObject* t = s->thumb.get()) {
    thumb = t->GetBehaviour<eng::UISprite>();
    thumbColor = t->GetBehaviour<eng::UIButton>();
  }
  if (auto* w = foreground.get()) w->color = sliderColor;
  if (auto* w = thumb.get()) w->color = sliderColor;
  if (auto* w = background.get()) w->color = {1, 1, 1, 1};
  // Comes after the thumb sprite is tinted, because the button's colours are read back from that
  // sprite.
  if (auto* b = thumbColor.get()) {
    // The button remembered the thumb's colour when it woke; tell it the new one.
    const eng::Color thumbTint = thumb ? thumb->color : sliderColor;
    b->SetDefaultColor(thumbTint);
    b->pressed = thumbTint;
    b->hover = {1, 1, 1, 1};
  }
}

}  // namespace game
