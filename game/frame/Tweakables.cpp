#include "game/frame/Tweakables.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace game {

namespace {
// Each scene's registered asset; held, so loading other data for another scene meanwhile
// does not free the tuning this one's wolves and spawner read.
struct TuningInUse : eng::SceneState {
  Tweakables* instance = nullptr;
  std::shared_ptr<void> held;
};

std::shared_ptr<void> LoadResource() {
  auto asset = eng::Resources::Load(Tweakables::fileName);
  if (!asset) eng::Log::Error("Failed to locate Tweakables prefab!");
  return asset;
}
}  // namespace

Tweakables::~Tweakables() = default;

void Tweakables::OnEnable() { eng::Scene::CurrentState<TuningInUse>().instance = this; }

void Tweakables::ResetInstance() { eng::Scene::CurrentState<TuningInUse>() = TuningInUse{}; }

void Tweakables::Use(eng::Scene& scene, std::shared_ptr<Tweakables> asset) {
  TuningInUse& r = scene.State<TuningInUse>();
  r.instance = asset.get();
  r.held = std::move(asset);
}

Tweakables* Tweakables::Instance() {
  eng::Scene* scene = eng::Scene::Current();
  if (!scene) return static_cast<Tweakables*>(LoadResource().get());
  TuningInUse& r = scene->State<TuningInUse>();
  if (!r.instance) {
    if (auto asset = LoadResource()) {
      static_cast<Tweakables*>(asset.get())->OnEnable();
      r.held = std::move(asset);
    }
  }
  return r.instance;
}

}  // namespace game
