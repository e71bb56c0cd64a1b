#include "game/ui/StayOver.h"

#include "engine/core/GameObject.h"
#include "engine/ui/TweenScale.h"

namespace game {

void StayOver::Describe(eng::FieldTable& f) { f.Object("target", &StayOver::target); }

void StayOver::Follow() {
  eng::GameObject* t = target.get();
  if (!t) return;
  eng::GameObject* self = gameObject();
  const eng::Vec3 at = t->position();
  self->SetPosition({at.x, at.y, self->position().z});
  // The target's size as the layout left it: a throb played on it is not the ring's to copy.
  eng::Vec3 resting = t->localScale();
  if (auto* pulse = t->GetBehaviour<eng::TweenScale>(); pulse && pulse->enabled()) resting = pulse->from;
  const eng::Vec3 outer = t->parent() ? t->parent()->lossyScale() : eng::Vec3{1, 1, 1};
  const eng::Vec3 mine = self->parent() ? self->parent()->lossyScale() : eng::Vec3{1, 1, 1};
  if (mine.x == 0 || mine.y == 0) return;
  self->SetLocalScale({outer.x * resting.x / mine.x, outer.y * resting.y / mine.y, self->localScale().z});
}

}  // namespace game
