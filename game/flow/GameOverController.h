#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "game/ui/UIMessageReceiver.h"

namespace game {

// The buttons of the game-over panels: forwarded to the game-over state when it has the focus.
class GameOverController : public eng::Behaviour, public UIMessageReceiver {
 public:
  static void Describe(eng::FieldTable&) {}
  bool OnMessage(const std::string& message) override;
  void PlayAgain();
  void BackToMainMenu();
  void PlayTutorial();
  void WatchRun();
};

}  // namespace game
