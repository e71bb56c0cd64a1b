#include "game/flow/GameStateChallenge.h"

#include "game/frame/DailyChallenge.h"
#include "game/frame/GameRoot.h"
#include "game/services/Achievements.h"
#include "game/spawning/EnemySpawner.h"
#include "game/world/BackgroundManager.h"

namespace game {

void GameStateChallenge::OnActiveStart() {
  GameStatePlay::OnActiveStart();
  // Before the first wolf, and after anything that seeds a run the usual way, so every
  // draw of the day's run comes from the day's seed.
  DailyChallenge::BeginRun();
  if (DailyChallenge::RunIsDaily() && DailyChallenge::CurrentStreak() >= DailyChallenge::cStreakForAchievement)
    Achievements::MarkComplete(Achievements::cgcDailyStreak());
  if (BackgroundManager* bg = BackgroundManager::Main()) bg->SwitchToWithFade(bg->normalStartLevel, 0);
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) {
    s->SetEncounterLoops(EncounterSet::Ramp);
    s->StartUp();
  }
}

}  // namespace game
