#include "game/combat/BloodEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEmitter.h"

namespace game {

void BloodEffect::Describe(eng::FieldTable& f) {
  ParticleSelfDestruct::Describe(f);
  f.Object("groundPlane", &BloodEffect::groundPlane);
}

namespace {
// The object tagged "Ground", found once per scene.
struct Ground : eng::SceneState {
  eng::Ref<eng::GameObject> object;
};
}  // namespace

void BloodEffect::Awake() {
  ParticleSelfDestruct::Awake();
  _color = {1, 1, 1, 1};
  eng::Ref<eng::GameObject>& groundTransform = scene()->State<Ground>().object;
  if (!groundTransform) groundTransform = scene()->FindWithTag("Ground");
  if (groundTransform && groundPlane) {
    eng::Vec3 p = groundPlane->position();
    p.y = groundTransform->position().y;
    groundPlane->SetPosition(p);
  }
}

void BloodEffect::SetColor(eng::Color c) {
  _color = c;
  thread_local std::vector<eng::ParticleEmitter*> found;  // kept: every kill's blood is coloured
  gameObject()->GetBehavioursInChildren(found, true);
  for (eng::ParticleEmitter* e : found) e->SetStartColor(c);
}

}  // namespace game
