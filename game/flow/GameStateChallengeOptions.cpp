/*
 * Ties the panel's visibility to the focus; becoming active hides it first, so it waits for
 * OnFocusStart.
 */
#include "game/flow/GameStateChallengeOptions.h"

#include "engine/core/GameObject.h"

namespace game {

void GameStateChallengeOptions::OnActiveStart() {
  if (panel) panel->SetActive(false);
}

void GameStateChallengeOptions::OnFocusStart() {
  if (panel) panel->SetActive(true);
}

void GameStateChallengeOptions::OnFocusEnd() {
  if (panel) panel->SetActive(false);
}

}  // namespace game
