#include "game/frame/Tweakables.h"

#include "engine/core/Scene.h"

namespace game {

namespace {
struct TuningInUse : eng::SceneState {
  Tweakables* instance = nullptr;
};
}  // namespace

Tweakables::~Tweakables() = default;

void Tweakables::Use(eng::Scene& scene, Tweakables* asset) { scene.State<TuningInUse>().instance = asset; }

Tweakables* Tweakables::Instance() {
  eng::Scene* scene = eng::Scene::Current();
  return scene ? scene->State<TuningInUse>().instance : nullptr;
}

}  // namespace game
