#include "game/flow/SheepDeathStage.h"

#include "engine/audio/Audio.h"
#include "game/combat/SheepStage.h"
#include "game/flow/GameStateGameOver.h"
#include "game/flow/GameStateHowToPlay.h"
#include "game/frame/GameRoot.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/FadeController.h"
#include "game/world/MusicManager.h"

namespace game {

namespace {

class DeathStage final : public SheepStage {
 public:
  bool TutorialWon() const override {
    auto* tutorial = GameStateManager::GetFocusedGameStateType() == eGameStateType::HowToPlay
                         ? dynamic_cast<GameStateHowToPlay*>(GameStateManager::GetFocusedGameState())
                         : nullptr;
    return tutorial && tutorial->IsSpawningDone();
  }
  void ResetDarkness() const override { FadeController::ResetPositions(); }
  void StopPlayMusic() const override {
    if (MusicManager* music = MusicManager::Main())
      if (music->CurrentCategory() == MusicManager::eCategory::GamePlay) music->StopCategory(MusicManager::eCategory::GamePlay);
  }
  std::optional<float> MoveDarknessIntoField() const override {
    FadeController* fade = FadeController::Main();
    if (!fade) return std::nullopt;
    return fade->MoveIntoWorld();
  }
  void Darken() const override {
    // Real time: a background switch may be holding game time, and waits on this fade too.
    if (FadeController* fade = FadeController::Main()) fade->Fade(1, 0.25f, true);
  }
  bool Darkening() const override {
    FadeController* fade = FadeController::Main();
    return fade && fade->isFading;
  }
  void OpenGameOver(Enemy* killer) const override {
    if (auto* over = dynamic_cast<GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver))) {
      over->SetKiller(killer);
      GameStateManager::PushGameStateList({over});
    }
  }
  bool ShowGameOver(const std::string& stinger) const override {
    GameStateGameOver* over = GameStateManager::GetActiveGameState<GameStateGameOver>();
    if (!over) return false;
    if (FadeController* fade = FadeController::Main()) fade->Fade(0.8f, 0.2f, true);
    if (MusicManager* music = MusicManager::Main()) music->PlayCategory(MusicManager::eCategory::Death);
    eng::Audio::PlayStinger(stinger, 0.5f * GameRoot::DefaultFXVolume);
    over->ShowUI();
    return true;
  }
};

}  // namespace

void InstallSheepDeathStage() {
  static const DeathStage stage;
  SheepStage::Install(&stage);
}

}  // namespace game
