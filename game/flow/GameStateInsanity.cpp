#include "game/flow/GameStateInsanity.h"

#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/spawning/EnemySpawner.h"
#include "game/world/BackgroundManager.h"

namespace game {

void GameStateInsanity::OnActiveStart() {
  GameStatePlay::OnActiveStart();
  if (BackgroundManager* bg = BackgroundManager::Main()) bg->SwitchToWithFade(bg->insaneStartLevel, 0);
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) {
    s->SetEncounterLoops(EncounterSet::Insanity);
    s->StartUp();
  }
  // Every slide runs twice as fast until the game-over screen or the menu sets it back.
  PennerTween::timeScale() = 2;
}

}  // namespace game
