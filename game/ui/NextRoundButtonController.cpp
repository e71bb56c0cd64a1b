/*
 * Each frame, a fresh Space press is sent as a click to this behaviour's own object.
 */
#include "game/ui/NextRoundButtonController.h"

#include "engine/platform/Input.h"
#include "engine/ui/UIEventReceiver.h"

namespace game {

void NextRoundButtonController::Update() {
  if (eng::Input::GetKeyDown(eng::KeySpace)) eng::UIEventReceiver::SendClick(gameObject());
}

}  // namespace game
