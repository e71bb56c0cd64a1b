#include "game/world/FlipSprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void FlipSprite::Awake() {
  if (eng::Random::Effects().Value() < 0.5f) return;
  if (auto* s = gameObject()->GetBehaviour<eng::SpriteRenderer>()) s->flipX = !s->flipX;
}

}  // namespace game
