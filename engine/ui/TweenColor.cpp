/*
 * Blends a widget's colour by the eased progress given to Apply; without a widget, Apply does
 * nothing.
 */
#include "engine/ui/TweenColor.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIWidget.h"

namespace eng {

void TweenColor::Describe(FieldTable& f) {
  DescribeTween(f);
  f.Color("from", &TweenColor::from);
  f.Color("to", &TweenColor::to);
}

Color TweenColor::Current() const {
  auto* w = gameObject()->GetBehaviour<UIWidget>();
  return w ? w->color : Color{};
}

void TweenColor::Apply(float eased, bool) {
  if (auto* w = gameObject()->GetBehaviour<UIWidget>()) w->color = Color::Lerp(from, to, eased);
}

TweenColor* TweenColor::Begin(GameObject* go, float duration, Color to) {
  auto* t = go->GetBehaviour<TweenColor>();
  if (!t) t = go->AddBehaviour<TweenColor>();
  // Taking the colour shown now lets a tween interrupted halfway carry on from there instead of
  // jumping back.
  t->from = t->Current();
  t->to = to;
  t->Restart(duration);
  return t;
}

}  // namespace eng
