/*
 * Clears the player's colour mix on a click, if there is a player.
 */
#include "game/combat/ResetColorButtonController.h"

#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"

namespace game {

void ResetColorButtonController::OnClick() {
  if (Player* p = GameRoot::PlayerMain()) p->ResetColorSliders();
}

}  // namespace game
