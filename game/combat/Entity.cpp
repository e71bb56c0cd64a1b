/*
 * Gives combatants their colour and finds the sprite that shows it. An entity holds a trueColor,
 * the logical colour, while its sprite gets the palette's render colour for it. SetTrueColor keeps
 * the two in step and then tells the subscribers. It needs the sprite found in OnCreation, so
 * colours set earlier are dropped.
 */
#include "game/combat/Entity.h"

#include "engine/core/GameObject.h"
#include "engine/render/ObjectAnimation.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "game/color/ColorMap.h"

namespace game {

void Entity::Describe(eng::FieldTable& f) { f.Color("trueColor", &Entity::trueColor); }

void Entity::OnCreation() {
  eng::GameObject* go = gameObject();
  auto* anim = go->GetBehaviourInChildren<eng::SpriteAnimation>(true);
  spriteAnimation = anim;
  // The sprite the animation drives is the one that shows the colour, not a shadow beside it.
  eng::SpriteRenderer* s = anim ? anim->gameObject()->GetBehaviour<eng::SpriteRenderer>() : nullptr;
  // Without an animation, or with one whose object has no renderer, the first sprite found has to
  // do.
  if (!s) s = go->GetBehaviourInChildren<eng::SpriteRenderer>(true);
  sprite = s;
  animationCached = go->GetBehaviourInChildren<eng::ObjectAnimation>(true);
}

// The squared distance, alpha included: opaque black against opaque mid grey gives 0.75.
// Thresholds compared with it must be squared too.
float Entity::ColorDistanceSq(eng::Color a, eng::Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da;
}

eng::Color Entity::SpriteColor() const {
  if (auto* s = sprite.get()) return s->color;
  return {1, 1, 1, 1};
}

void Entity::SetSpriteColor(eng::Color c) {
  if (auto* s = sprite.get()) s->color = c;
}

eng::Vec3 Entity::center() const {
  const eng::Vec3 p = gameObject()->position();
  auto* s = sprite.get();
  if (!s) return p;
  const eng::Rect b = s->WorldBounds();
  // The middle of the drawn sprite in x and y, with the entity's own depth.
  return {b.x + b.w / 2, b.y + b.h / 2, p.z};
}

void Entity::SetTrueColor(eng::Color v) {
  // An entity with nothing to draw keeps no colour at all.
  if (!sprite) return;
  // An equal colour returns before the sprite is touched, so a tint set through SetSpriteColor
  // stays.
  if (SameColor(v, trueColor)) return;
  const eng::Color previousSprite = SpriteColor();
  const eng::Color previousTrue = trueColor;
  const ColorMap* map = ColorMap::Instance();
  const eng::Color newSprite = map ? map->GetRenderColor(v) : v;
  trueColor = v;
  SetSpriteColor(newSprite);
  // Both colours are already stored here, so a subscriber that queries the entity sees the new
  // state.
  if (!onColorChanged_.empty()) InvokeOnColorChanged(previousSprite, newSprite, previousTrue, v);
}

int Entity::SubscribeOnColorChanged(ColorChanged callback) {
  onColorChanged_.emplace_back(nextToken_, std::move(callback));
  // The token is the number just stored with the callback; removing a subscription does not free
  // its number for reuse.
  return nextToken_++;
}

void Entity::UnsubscribeOnColorChanged(int token) {
  for (auto it = onColorChanged_.begin(); it != onColorChanged_.end(); ++it)
    if (it->first == token) {
      onColorChanged_.erase(it);
      // Erasing invalidates the iterator, so the loop must end here. An unknown token changes
      // nothing.
      return;
    }
}

void Entity::InvokeOnColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor,
                                  eng::Color previousTrueColor, eng::Color newTrueColor) {
  NotifyColorChanged(previousSpriteColor, newSpriteColor, previousTrueColor, newTrueColor);
}

void Entity::NotifyColorChanged(eng::Color previousSpriteColor, eng::Color newSpriteColor,
                                eng::Color previousTrueColor, eng::Color newTrueColor) {
  // A copy: a subscriber may unsubscribe itself while being told.
  auto subscribers = onColorChanged_;
  // A subscriber removed by another during this round is still called once from the copy.
  for (auto& [token, cb] : subscribers)
    if (cb) cb(previousSpriteColor, newSpriteColor, previousTrueColor, newTrueColor);
}

}  // namespace game
