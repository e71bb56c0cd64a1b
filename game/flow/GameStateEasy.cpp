/*
 * Starts a run on the Easy encounters: the shared play start, then the background, then the
 * spawner, its set chosen before StartUp.
 */
#include "game/flow/GameStateEasy.h"

#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"
#include "game/world/BackgroundManager.h"

namespace game {

void GameStateEasy::OnActiveStart() {
  GameStatePlay::OnActiveStart();
  if (BackgroundManager* bg = BackgroundManager::Main()) bg->SwitchToWithFade(bg->normalStartLevel, 0);
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) {
    s->SetEncounterLoops(EncounterSet::Easy);
    s->StartUp();
  }
}

}  // namespace game
