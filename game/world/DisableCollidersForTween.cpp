/*
 * Polls the tweens each frame, so a single active one turns off all the colliders; with none
 * listed they stay on, and SetEnabled is called only when a state differs.
 */
#include "game/world/DisableCollidersForTween.h"

#include "engine/ui/UICollider.h"
#include "game/frame/PennerTween.h"

namespace game {

void DisableCollidersForTween::Describe(eng::FieldTable& f) {
  f.Behaviours("tweensToMonitor", &DisableCollidersForTween::tweensToMonitor, "PennerTween");
  f.Behaviours("collidersToDisable", &DisableCollidersForTween::collidersToDisable, "UICollider");
}

void DisableCollidersForTween::Update() {
  bool moving = false;
  for (auto& t : tweensToMonitor)
    if (t && t->isActive()) moving = true;
  for (auto& c : collidersToDisable)
    if (c && c->enabled() == moving) c->SetEnabled(!moving);
}

}  // namespace game
