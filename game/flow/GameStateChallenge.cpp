#include "game/flow/GameStateChallenge.h"

#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

void GameStateChallenge::OnActiveStart() {
  GameStatePlay::OnActiveStart();
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) {
    s->SetEncounterLoops(EncounterSet::Ramp);
    s->StartUp();
  }
}

}  // namespace game
