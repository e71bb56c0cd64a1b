#include "game/combat/BloodEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEmitter.h"

namespace game {

void BloodEffect::Describe(eng::FieldTable& f) {
  ParticleSelfDestruct::Describe(f);
  f.Object("groundPlane", &BloodEffect::groundPlane);
}

void BloodEffect::Awake() {
  ParticleSelfDestruct::Awake();
  if (!groundTransform || groundTransform->scene() != scene()) groundTransform = scene()->FindWithTag("Ground");
  if (groundTransform && groundPlane) {
    eng::Vec3 p = groundPlane->position();
    p.y = groundTransform->position().y;
    groundPlane->SetPosition(p);
  }
}

void BloodEffect::SetColor(eng::Color c) {
  _color = c;
  for (eng::ParticleEmitter* e : gameObject()->GetBehavioursInChildren<eng::ParticleEmitter>(true)) e->SetStartColor(c);
}

}  // namespace game
