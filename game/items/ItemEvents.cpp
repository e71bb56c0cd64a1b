#include "game/items/ItemEvents.h"

#include "game/frame/GameRoot.h"
#include "game/world/CameraShake.h"
#include "game/world/CreatureManager.h"

namespace game::ItemEvents {

void ItemUsed() {
  if (CreatureManager* creatures = CreatureManager::Main()) {
    creatures->Excited();
    creatures->ItemUsed();
  }
}

void ShakeCamera() {
  if (CameraShake* shake = GameRoot::CameraShakeMain()) shake->Begin();
}

void ShakeCamera(float time, float magnitude, float strength) {
  if (CameraShake* shake = GameRoot::CameraShakeMain()) shake->Begin(time, magnitude, strength);
}

}  // namespace game::ItemEvents
