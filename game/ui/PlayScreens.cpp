#include "game/ui/PlayScreens.h"

#include "engine/core/GameObject.h"
#include "game/combat/CombatScreens.h"
#include "game/frame/GameRoot.h"
#include "game/items/InventoryButtonController.h"
#include "game/ui/HUDController.h"
#include "game/ui/PauseController.h"
#include "game/ui/PerfectMatchText.h"

namespace game {

namespace {

class PlayScreens final : public CombatScreens {
 public:
  void ShowScore(int score) const override {
    if (HUDController* hud = GameRoot::HUD()) hud->UpdateScore(score);
  }
  void ShowMultiplier(int multiplier) const override {
    if (HUDController* hud = GameRoot::HUD()) hud->UpdateMultiplier(multiplier);
  }
  void ShowCombo(int perfectKills, eng::Color color) const override {
    if (HUDController* hud = GameRoot::HUD()) hud->ShowCombo(perfectKills, color);
  }
  void ShowItems(const Items* items, bool force) const override {
    if (HUDController* hud = GameRoot::HUD()) hud->UpdateItems(items, force);
  }
  void ShowSheepAfresh(int score, int multiplier, const Items* items) const override {
    if (HUDController* hud = GameRoot::HUD(); hud && hud->gameObject()->activeInHierarchy()) {
      hud->UpdateScore(score);
      hud->UpdateMultiplier(multiplier);
      hud->UpdateItems(items, true);
    }
  }
  bool HudAwake() const override {
    HUDController* hud = GameRoot::HUD();
    return hud && hud->isActiveAndEnabled();
  }
  void ShowNotice(const std::string& text) const override {
    if (HUDController* hud = GameRoot::HUD()) hud->ShowNotification(text);
  }
  bool ToggleGameplayButtons(bool on) const override {
    HUDController* hud = GameRoot::HUD();
    if (hud) hud->ToggleAllGameplayButtons(on);
    return hud != nullptr;
  }
  void PressItemButton() const override {
    HUDController* hud = GameRoot::HUD();
    if (!hud || hud->itemButtons.empty()) return;
    if (InventoryButtonController* slot = hud->itemButtons.front().get()) slot->OnPress(true);
  }
  bool Unpausing() const override {
    PauseController* pause = GameRoot::PausePanel();
    return pause && pause->isUnpausing();
  }
  void RaiseScoreText(eng::GameObject& copy, eng::Color color, const std::string& text, float duration,
                      std::optional<eng::Vec3> position) const override {
    auto* score = copy.GetBehaviourInChildren<PerfectMatchText>();
    if (!score || !score->isActiveAndEnabled()) return;
    score->SetColor(color);
    score->SetText(text);
    score->tweenDuration = duration;
    score->spawnPosition = position;
    score->Go();
  }
};

}  // namespace

void InstallPlayScreens() {
  static const PlayScreens screens;
  CombatScreens::Install(&screens);
}

}  // namespace game
