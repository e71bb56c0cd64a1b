#include "game/frame/ParticleSelfDestruct.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"

namespace game {

void ParticleSelfDestruct::Describe(eng::FieldTable& f) {
  f.Float("timeToLive", &ParticleSelfDestruct::timeToLive, eng::kSecondsRange);
  f.Bool("recycle", &ParticleSelfDestruct::recycle);
}

eng::GameObject* ParticleSelfDestruct::EffectRoot(eng::Scene& scene) {
  // One shared parent per scene keeps spawned effects out of the way of the objects that
  // made them.
  struct Root : eng::SceneState {
    eng::Ref<eng::GameObject> object;
  };
  eng::Ref<eng::GameObject>& root = scene.State<Root>().object;
  if (!root) {
    root = nullptr;
    for (eng::GameObject* g : scene.roots())
      if (g->name() == cEffectRootName) root = g;
    if (!root) root = scene.CreateObject(cEffectRootName);
  }
  return root.get();
}

void ParticleSelfDestruct::Awake() {
  aliveTime = 0;
  particleSystemRefs.clear();
  thread_local std::vector<eng::ParticleEmitter*> found;  // kept: every kill's blood asks
  gameObject()->GetBehavioursInChildren(found, true);
  for (eng::ParticleEmitter* e : found) particleSystemRefs.emplace_back(e);
  gameObject()->SetParent(EffectRoot(*scene()), true);
}

void ParticleSelfDestruct::Update() {
  aliveTime += eng::Time::deltaTime();
  // Within its minimum time it stays whatever its emitters do, so they are asked only after:
  // thousands of effects at once (a mass kill's blood) each asking every frame added up.
  if (timeToLive > 0 && aliveTime <= timeToLive) return;
  for (auto& e : particleSystemRefs)
    if (e && e->IsAlive(false)) return;
  Finish();
}

void ParticleSelfDestruct::Finish() {
  if (recycle)
    scene()->Park(gameObject());
  else
    scene()->Destroy(gameObject());
}

}  // namespace game
