#include "game/flow/GameStateInsanity.h"

#include "game/frame/GameRoot.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

void GameStateInsanity::OnActiveStart() {
  GameStatePlay::OnActiveStart();
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) {
    s->SetEncounterLoops(EncounterSet::Insanity);
    s->StartUp();
  }
}

}  // namespace game
