#include "game/flow/StartButtonController.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/UICollider.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateTitle.h"

namespace game {

void StartButtonController::OnEnable() {
  if (auto* c = gameObject()->GetBehaviour<eng::UICollider>()) c->SetEnabled(true);
}

void StartButtonController::OnDisable() {
  if (auto* c = gameObject()->GetBehaviour<eng::UICollider>()) c->SetEnabled(false);
}

void StartButtonController::Update() {
  for (int key : {eng::KeyReturn, eng::KeyPadEnter, eng::KeySpace})
    if (eng::Input::GetKeyDown(key)) OnKey(key);
}

void StartButtonController::OnKey(int key) {
  if (key == eng::KeyReturn || key == eng::KeyPadEnter || key == eng::KeySpace) OnClick();
}

void StartButtonController::OnClick() {
  if (!enabled()) return;
  if (auto* title = dynamic_cast<GameStateTitle*>(GameStateManager::GetFocusedGameState())) title->Exit();
  SetEnabled(false);
}

}  // namespace game
