#pragma once
#include "game/combat/ItemType.h"

namespace game {

// Where the items tell the rest of the game what they did: the ambient animals and the
// camera. Each call is one place, so the item code reads the same whether or not those
// parts are in the scene.
namespace ItemEvents {

// The player pressed the item button on a usable item.
void ItemUsed();
// A short shake with the camera's default strength, and one of a given length and size.
void ShakeCamera();
void ShakeCamera(float time, float magnitude, float strength);

}  // namespace ItemEvents

}  // namespace game
