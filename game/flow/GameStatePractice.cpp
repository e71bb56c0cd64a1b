/*
 * Runs practice while it has the focus: the HUD, the practice panel and the colour prompt for the
 * current dummy. Awake finds the panels and their controllers, and gaining the focus shows the HUD
 * and sets up practice. The prompt follows from a sequence, and the focus update keeps its text
 * matched to the dummy's colour.
 */
#include "game/flow/GameStatePractice.h"

#include "engine/core/GameObject.h"
#include "game/color/ColorMap.h"
#include "game/combat/Dummy.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"
#include "game/frame/Utilities.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"
#include "game/ui/HowToPlayController.h"
#include "game/ui/PracticeController.h"
#include "game/world/MusicManager.h"

namespace game {

void GameStatePractice::Awake() {
  if (eng::GameObject* play = GetScenePanelByName("PanelPlay")) hudPanel = play->GetBehaviour<HUDController>();
  practicePanel = GetScenePanelByName("PanelPractice");
  howToPlayPanel = GetScenePanelByName("PanelHowToPlay");
  if (practicePanel) practiceController = practicePanel->GetBehaviour<PracticeController>();
  if (howToPlayPanel) howToPlayController = howToPlayPanel->GetBehaviour<HowToPlayController>();
}

void GameStatePractice::OnFocusStart() {
  if (HUDController* hud = hudPanel.get()) {
    hud->gameObject()->SetActive(true);
    // Practice has no items: the slot stays empty whatever the sheep holds.
    hud->UpdateItems(nullptr, false);
  }
  if (practicePanel) practicePanel->SetActive(true);
  // The panel is switched on first, so the controller is set up on an active object.
  if (practiceController) practiceController->SetUp();
  if (HUDController* hud = hudPanel.get()) hud->StartToShowButtons();
  StartSequence(ShowPromptAfterHud());
  if (MusicManager* music = MusicManager::Main()) music->PlayCategory(MusicManager::eCategory::GamePlay);
}

eng::Sequence GameStatePractice::ShowPromptAfterHud() {
  // The wait starts a frame after the buttons were told to show, so it looks at the HUD's tweens
  // once they have had a frame to begin.
  co_await eng::NextFrame{};
  if (HUDController* hud = hudPanel.get()) co_await Utilities::WaitForTweensToComplete(hud->gameObject());
  if (howToPlayPanel) howToPlayPanel->SetActive(true);
}

void GameStatePractice::OnFocusUpdate() {
  HowToPlayController* prompt = howToPlayController.get();
  if (!prompt || !practiceController) return;
  Dummy* dummy = practiceController->dummy.get();
  // While the prompt is still hidden, waiting for the HUD, its text is left alone. A colour with
  // no entry in the palette also leaves the last text in place.
  if (dummy && prompt->gameObject()->activeInHierarchy()) {
    const ColorMap* palette = ColorMap::Instance();
    if (const ColorPair* entry = palette ? palette->FindColorPairByInputColor(dummy->TrueColor()) : nullptr) {
      prompt->UpdateText(GameRoot::PlayerMain(), *entry);
      // The colour block stays off in practice: the swatch grid already shows the colour.
      prompt->SetShowText(false);
    }
  } else if (!dummy) {
    EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
    // With no dummy in the controller, the prompt is blanked only while the spawner still counts
    // one or more. At a count of zero it stays as it was.
    if (spawner && spawner->ActiveDummiesCount() > 0) prompt->ShowNothing();
  }
}

void GameStatePractice::OnFocusEnd() {
  if (HUDController* hud = hudPanel.get()) hud->gameObject()->SetActive(false);
  if (practicePanel) practicePanel->SetActive(false);
  if (howToPlayPanel) howToPlayPanel->SetActive(false);
}

}  // namespace game
