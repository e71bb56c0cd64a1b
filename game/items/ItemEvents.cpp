#include "game/items/ItemEvents.h"

#include "game/frame/GameRoot.h"
#include "game/services/Achievements.h"
#include "game/world/CameraShake.h"

namespace game::ItemEvents {

void ItemTypeUsed(ItemType type) { Achievements::SetItemTypeUsed(static_cast<int>(type)); }

// CreatureManager.ItemDropped() is called here once the ambient animals are in the game.
void ItemDropped() {}

// CreatureManager.Excited() and then CreatureManager.ItemUsed() are called here once the
// ambient animals are in the game.
void ItemUsed() {}

void ShakeCamera() {
  if (CameraShake* shake = GameRoot::CameraShakeMain()) shake->Begin();
}

void ShakeCamera(float time, float magnitude, float strength) {
  if (CameraShake* shake = GameRoot::CameraShakeMain()) shake->Begin(time, magnitude, strength);
}

}  // namespace game::ItemEvents
