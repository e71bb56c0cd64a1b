#include "game/combat/ResetColorButtonController.h"

#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"

namespace game {

void ResetColorButtonController::OnClick() {
  PlayCommands::Issue(CommandKind::Clear);
}

}  // namespace game
