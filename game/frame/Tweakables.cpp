#include "game/frame/Tweakables.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace game {

Tweakables::~Tweakables() {
  if (mInstance == this) mInstance = nullptr;
}

void Tweakables::OnEnable() { mInstance = this; }

Tweakables* Tweakables::Instance() {
  if (!mInstance) {
    auto asset = eng::Resources::Load(fileName);
    if (!asset) {
      eng::Log::Error("Failed to locate Tweakables prefab!");
    } else {
      static_cast<Tweakables*>(asset.get())->OnEnable();
    }
  }
  return mInstance;
}

}  // namespace game
