#include "game/flow/GameStateNextRound.h"

#include "game/combat/Player.h"
#include "game/flow/GameStateManager.h"
#include "game/frame/GameRoot.h"

namespace game {

void GameStateNextRound::OnFocusStart() { StartSequence(ScoringSequence()); }

eng::Sequence GameStateNextRound::ScoringSequence() {
  // Without the round-complete controller there is nothing to present: do what its exit
  // does (a fresh sheep that keeps its score) and leave a frame later, as the exit would.
  if (Player* p = GameRoot::PlayerMain()) p->Reset(false);
  co_await eng::NextFrame{};
  if (GameStateManager::GetFocusedGameState() == this) GameStateManager::PopGameState();
}

}  // namespace game
