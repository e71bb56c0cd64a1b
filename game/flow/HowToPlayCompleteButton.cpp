#include "game/flow/HowToPlayCompleteButton.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Input.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateNextRound.h"
#include "game/frame/DailyChallenge.h"
#include "game/frame/GameRoot.h"
#include "game/services/Achievements.h"

namespace game {

namespace {
bool ParseKind(const nlohmann::json& j, eGameStateType& out, std::string& err) {
  if (!j.is_string() || !GameStateTypeFromString(j.get<std::string>(), out)) {
    err = "expected a game state kind such as \"MainMenu\" or \"Challenge\"";
    return false;
  }
  return true;
}
}  // namespace

void HowToPlayCompleteButton::Describe(eng::FieldTable& f) {
  f.Custom("returnState", &HowToPlayCompleteButton::returnState, &ParseKind);
}

void HowToPlayCompleteButton::Update() {
  if (returnState == eGameStateType::MainMenu && eng::Input::GetKeyDown(eng::KeyEscape)) OnClick();
}

void HowToPlayCompleteButton::OnClick() {
  if (GameStateManager::GetFocusedGameStateType() != eGameStateType::HowToPlay) return;
  Achievements::MarkComplete(Achievements::cgcCompletedTutorial());
  GameStateManager::PopGameState();
  if (returnState == eGameStateType::MainMenu) {
    GameStateManager::PushGameState(eGameStateType::MainMenu);
    return;
  }
  auto* round = dynamic_cast<GameStateNextRound*>(GameStateManager::CreateGameState(eGameStateType::NextRound));
  if (round) round->showInfoFirst = false;
  // A later play-again replays what was started here.
  GameRoot::LastGameTypePlayed() = eGameStateType::Challenge;
  DailyChallenge::Disarm();
  GameStateManager::PushGameStateList({round, GameStateManager::CreateGameState(eGameStateType::Challenge)});
}

}  // namespace game
