#include "game/combat/SheepButtonController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIImageButton.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"

namespace game {

void SheepButtonController::Describe(eng::FieldTable& f) { f.Bool("useTransits", &SheepButtonController::useTransits); }

void SheepButtonController::Awake() { imageButton = gameObject()->GetBehaviour<eng::UIImageButton>(); }

// Without an image button found in Awake this stays false, so nothing fires.
bool SheepButtonController::ButtonEnabled() const {
  const eng::UIImageButton* b = imageButton.get();
  // The tutorial switches this behaviour off while firing is not yet allowed.
  return enabled() && b && b->enabled() && b->isEnabled;
}

void SheepButtonController::OnPress(bool pressed) {
  if (!pressed || !ButtonEnabled()) return;
  PlayCommands::Issue(CommandKind::Fire);
}

void SheepButtonController::OnTransit(bool inTransit) {
  if (!inTransit || !useTransits || !ButtonEnabled()) return;
  if (GameStateManager::GetFocusedGameStateType() == eGameStateType::Practice) return;
  PlayCommands::Issue(CommandKind::Fire);
}

}  // namespace game
