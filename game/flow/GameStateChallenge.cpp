/*
 * Starts a run on the Ramp encounters: the shared play start, then the start background, then the
 * spawner, whose set is chosen before StartUp.
 */
#include "game/flow/GameStateChallenge.h"

#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"
#include "game/world/BackgroundManager.h"

namespace game {

void GameStateChallenge::OnActiveStart() {
  GameStatePlay::OnActiveStart();
  if (BackgroundManager* bg = BackgroundManager::Main()) bg->SwitchToWithFade(bg->normalStartLevel, 0);
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) {
    s->SetEncounterLoops(EncounterSet::Ramp);
    s->StartUp();
  }
}

}  // namespace game
