#include "game/items/ItemEvents.h"

#include "game/services/Achievements.h"

namespace game::ItemEvents {

void ItemTypeUsed(ItemType type) { Achievements::SetItemTypeUsed(static_cast<int>(type)); }

// CreatureManager.ItemDropped() is called here once the ambient animals are in the game.
void ItemDropped() {}

// CreatureManager.Excited() and then CreatureManager.ItemUsed() are called here once the
// ambient animals are in the game.
void ItemUsed() {}

// CameraShake.Begin() is called here once the camera shake is in the game.
void ShakeCamera() {}

// CameraShake.Begin(time, magnitude, strength) is called here once the camera shake is in
// the game.
void ShakeCamera(float, float, float) {}

}  // namespace game::ItemEvents
