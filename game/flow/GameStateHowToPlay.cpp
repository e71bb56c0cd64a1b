#include "game/flow/GameStateHowToPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/store/Settings.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISlider.h"
#include "game/color/ColorMap.h"
#include "game/combat/Dummy.h"
#include "game/combat/Player.h"
#include "game/combat/SheepButtonController.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/Utilities.h"
#include "game/items/InventoryButtonController.h"
#include "game/combat/ItemBase.h"
#include "game/items/ItemMagicWand.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"
#include "game/ui/HowToPlayController.h"
#include "game/ui/PauseController.h"

namespace game {

namespace {

// The HUD's score block: the group right under the HUD panel that holds the score label.
eng::GameObject* ScoreBlock() {
  HUDController* hud = GameRoot::HUD();
  if (!hud || !hud->scoreLabel) return nullptr;
  // On a path HUD, A, B, label the climb stops at A, whose parent is the HUD, so hiding A hides
  // the whole block.
  eng::GameObject* g = hud->scoreLabel->gameObject();
  while (g && g->parent() && g->parent() != hud->gameObject()) g = g->parent();
  return g && g != hud->gameObject() ? g : nullptr;
}

bool HudReady() {
  HUDController* hud = GameRoot::HUD();
  return hud && hud->isActiveAndEnabled();
}

}  // namespace

void GameStateHowToPlay::Awake() {
  GameStatePlay::Awake();
  howToPlayCompletePanel = GetScenePanelByName(cPanelCompleteName);
  if (howToPlayCompletePanel) howToPlayCompletePanel->SetActive(false);
}

void GameStateHowToPlay::OnActiveStart() {
  GameStatePlay::OnActiveStart();
  StopSequence(spawnCoroutine_);
  StartSequence(spawnCoroutine_);
  // Written on starting the tutorial, so a player who leaves early has the key too; the check
  // spares later visits the save.
  if (!eng::Settings::HasKey(GameRoot::cHasCompletedTutorial)) {
    eng::Settings::SetInt(GameRoot::cHasCompletedTutorial, 1);
    eng::Settings::Save();
  }
  spawningDone = false;
}

void GameStateHowToPlay::OnFocusStart() { GameStatePlay::OnFocusStart(); }

void GameStateHowToPlay::OnFocusUpdate() {
  GameStatePlay::OnFocusUpdate();
  // The activeSelf test makes this run once per showing. OnFocusEnd hides the panel but leaves
  // spawningDone set, so regaining the focus brings it back.
  if (spawningDone && howToPlayCompletePanel && !howToPlayCompletePanel->activeSelf()) {
    if (howToPlayController) howToPlayController->gameObject()->SetActive(false);
    howToPlayCompletePanel->SetActive(true);
    eng::Log::Info("GameStateHowToPlay:OnFocusUpdate: the tutorial is complete");
  }
  // Once the lessons are done Escape no longer leaves, and the completion panel stays up.
  if (eng::Input::GetKeyDown(eng::KeyEscape) && !spawningDone) Exit();
}

void GameStateHowToPlay::OnFocusEnd() {
  if (PauseController* pause = GameRoot::PausePanel()) pause->gameObject()->SetActive(false);
  if (howToPlayController) howToPlayController->gameObject()->SetActive(false);
  if (howToPlayCompletePanel) howToPlayCompletePanel->SetActive(false);
}

void GameStateHowToPlay::OnActiveEnd() {
  StopSequence(spawnCoroutine_);
  spawningDone = false;
  RestoreControls();
  // The score block hidden for the lesson comes back, and the HUD does not linger over
  // whatever screen comes next.
  if (eng::GameObject* block = ScoreBlock()) block->SetActive(true);
  if (hudPanel) hudPanel->SetActive(false);
}

void GameStateHowToPlay::EnableSheepButtons(bool on) {
  if (eng::Scene* sc = scene())
    for (auto* b : sc->FindBehaviours<SheepButtonController>(true)) b->SetEnabled(on);
}

eng::Sequence GameStateHowToPlay::WaitForField() {
  // Until every dummy is down, then a breath before the next lesson.
  for (;;) {
    // Looked up on every pass, as the spawner can go away during the wait; a missing one ends the
    // wait.
    EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
    if (!spawner || spawner->ActiveEnemyCount() == 0) break;
    co_await eng::Seconds{0.2f};
  }
  co_await eng::Seconds{0.5f};
}

eng::Sequence GameStateHowToPlay::SpawnCoroutine() {
  lesson_ = eLesson::Colors;
  while (!HudReady()) co_await eng::NextFrame{};
  // The lesson has no score to show.
  if (eng::GameObject* block = ScoreBlock()) block->SetActive(false);

  // Groups of three dummies: the bright primaries, then what the first rounds bring in,
  // dark levels and two-colour mixes, then a dummy in layers.
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain()) {
    std::vector<int> indices = spawner->dummyWolfColorIndices;
    indices.insert(indices.end(), spawner->dummyLessonColorIndices.begin(), spawner->dummyLessonColorIndices.end());
    co_await Groups(std::move(indices));
  }
  co_await LayeredLesson();

  // The reset lesson: the sheep starts red, and only a black sheep may fire at the black dummy.
  while (!HudReady()) co_await eng::NextFrame{};
  lesson_ = eLesson::Reset;
  if (howToPlayController) howToPlayController->SetResetTutorial(true);
  if (HUDController* hud = GameRoot::HUD()) hud->StartToHideButtons({HUDElement::Reset});
  EnableSheepButtons(false);
  if (howToPlayController) howToPlayController->ShowResetExplanationPrompt();
  if (Player* p = GameRoot::PlayerMain()) {
    if (p->SliderR) p->SliderR->SetValue(1);
    if (p->SliderG) p->SliderG->SetValue(0);
    if (p->SliderB) p->SliderB->SetValue(0);
  }
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain()) spawner->SpawnDummyWolf(0, {0, 0, 0, 1});
  co_await eng::Seconds{0.5f};
  for (;;) {
    Player* p = GameRoot::PlayerMain();
    if (!p || ColorMap::ColorEqualityRGB(p->TrueColor(), {0, 0, 0, 1})) break;
    co_await eng::NextFrame{};
  }
  EnableSheepButtons(true);
  co_await WaitForField();

  if (howToPlayController) howToPlayController->SetResetTutorial(false);
  co_await ItemLesson();

  EnableSheepButtons(true);
  if (howToPlayController) howToPlayController->SetItemTutorial(false);
  lesson_ = eLesson::Done;
  spawningDone = true;
}

GameStateHowToPlay::eLesson GameStateHowToPlay::LessonFor(const std::vector<eng::Color>& group) {
  eLesson kind = eLesson::Colors;
  for (const eng::Color& c : group) {
    int lit = 0;
    bool half = false;
    for (float v : {c.r, c.g, c.b}) {
      if (v > 0.01f) ++lit;
      if (v > 0.01f && v < 0.99f) half = true;
    }
    if (lit >= 2) return eLesson::Mix;
    if (half) kind = eLesson::Dark;
  }
  return kind;
}

void GameStateHowToPlay::Announce(eLesson lesson) {
  HUDController* hud = GameRoot::HUD();
  if (!hud || !howToPlayController) return;
  const std::string* title = lesson == eLesson::Dark    ? &howToPlayController->darkLessonTitle
                             : lesson == eLesson::Mix    ? &howToPlayController->mixLessonTitle
                             : lesson == eLesson::Layers ? &howToPlayController->layerLessonTitle
                                                         : nullptr;
  if (!title || title->empty()) return;
  eng::Log::Info("GameStateHowToPlay:Announce: " + *title);
  hud->ShowNotification(*title, 1.5f);
}

eng::Sequence GameStateHowToPlay::WaitForBanner() {
  // The lesson's wolves come once its banner has gone, so the banner never sits over the
  // prompt they bring.
  for (float waited = 0; waited < 4; waited += 0.1f) {
    HUDController* hud = GameRoot::HUD();
    eng::UILabel* banner = hud ? hud->notificationLabel.get() : nullptr;
    if (!banner || !banner->isActiveAndEnabled()) break;
    co_await eng::Seconds{0.1f};
  }
}

eng::Sequence GameStateHowToPlay::Groups(std::vector<int> indices) {
  const ColorMap* palette = ColorMap::Instance();
  if (!palette) co_return;
  for (size_t i = 0; i < indices.size(); i += 3) {
    std::vector<eng::Color> group;
    for (size_t k = i; k < i + 3 && k < indices.size(); ++k) group.push_back(palette->GetColorPairAtIndex(indices[k]).input);
    const eLesson kind = LessonFor(group);
    if (kind != lesson_) {
      lesson_ = kind;
      Announce(kind);
      co_await WaitForBanner();
    }
    for (size_t k = 0; k < group.size(); ++k) {
      EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
      if (!spawner) co_return;
      spawner->SpawnDummyWolf(static_cast<float>((i + k) % 3) / 3.0f, group[k]);
      co_await eng::NextFrame{};
    }
    co_await WaitForField();
  }
}

eng::Sequence GameStateHowToPlay::LayeredLesson() {
  // Round by round, wolves come wearing a colour over another: each matching shot takes the
  // top one off, and the last one kills.
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  const ColorMap* palette = ColorMap::Instance();
  if (!spawner || !palette || spawner->dummyLayeredColorIndices.size() < 2) co_return;
  const std::vector<int> layers = spawner->dummyLayeredColorIndices;
  lesson_ = eLesson::Layers;
  Announce(lesson_);
  co_await WaitForBanner();
  spawner = GameRoot::EnemySpawnerMain();
  if (!spawner) co_return;
  Dummy* dummy = spawner->SpawnDummyWolf(0.5f, palette->GetColorPairAtIndex(layers.front()).input);
  if (!dummy) co_return;
  for (size_t k = 1; k < layers.size(); ++k) dummy->AddExtraColor(palette->GetColorPairAtIndex(layers[k]).input);
  co_await WaitForField();
}

ItemType GameStateHowToPlay::LessonItemType() {
  // Lightning strikes the four dummies whatever their colours. Until it is in the game the
  // wand teaches the same lesson: its orbs slash every dummy of its colour.
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner) return ItemType::None;
  for (ItemType t : {ItemType::Lightning, ItemType::MagicWand})
    if (spawner->items().ItemTemplateFor(t)) return t;
  return ItemType::None;
}

eng::Sequence GameStateHowToPlay::ItemLesson() {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  const ItemType kind = LessonItemType();
  if (!spawner || kind == ItemType::None) {
    eng::Log::Error("GameStateHowToPlay:ItemLesson: no item to teach with; the lesson is skipped");
    co_return;
  }
  lesson_ = eLesson::Item;
  EnableSheepButtons(false);
  if (howToPlayController) {
    howToPlayController->SetResetTutorial(false);
    howToPlayController->SetItemTutorial(true);
  }
  if (HUDController* hud = GameRoot::HUD()) {
    hud->StartToHideButtons({HUDElement::Item});
    hud->StartToShowButtons({HUDElement::Reset, HUDElement::ColorAndIntensity, HUDElement::Score});
  }
  ItemBase* item = spawner->items().SpawnItem(kind, nullptr);
  if (!item) co_return;
  lessonItem_ = item;
  item->fadesToAutodestroy = false;
  item->pulseOnLand = true;
  // Dummies of the taught colours; a wand's lesson keeps to the colours its orbs can strike.
  const ColorMap* palette = ColorMap::Instance();
  std::vector<eng::Color> colors;
  for (int index : spawner->dummyWolfColorIndices)
    if (palette) colors.push_back(palette->GetColorPairAtIndex(index).input);
  if (auto* wand = dynamic_cast<ItemMagicWand*>(item)) {
    std::erase_if(colors, [wand](eng::Color c) { return !wand->Carries(c); });
    if (colors.empty()) colors.push_back(wand->inputColor.WithAlpha(1));
  }
  for (int i = 0; i < 4 && !colors.empty(); ++i) {
    const int pick = eng::Random::Range(0, static_cast<int>(colors.size()));
    spawner->SpawnDummyWolf(static_cast<float>(i) * 0.25f, colors[static_cast<size_t>(pick)]);
  }
  if (howToPlayController) {
    howToPlayController->gameObject()->SetActive(true);
    howToPlayController->ShowItemDropPrompt();
  }

  for (;;) {
    Player* p = GameRoot::PlayerMain();
    if (!p || p->inventory().GetItemCount(kind) >= 1) break;
    co_await eng::NextFrame{};
  }
  eng::Ref<InventoryButtonController> button;
  if (HUDController* hud = GameRoot::HUD(); hud && !hud->itemButtons.empty()) button = hud->itemButtons.front();
  while (button && !button->introDone()) co_await eng::NextFrame{};
  if (button) {
    eng::GameObject* g = button->gameObject();
    const eng::Vec3 baseScale = g->localScale();
    itemSlot_ = button;
    itemSlotScale_ = baseScale;
    itemPulse_ = g->AddBehaviour<eng::TweenScale>();
    itemPulse_->from = baseScale;
    itemPulse_->to = {baseScale.x * 1.1f, baseScale.y * 1.1f, baseScale.z};
    itemPulse_->duration = 0.15f;
    itemPulse_->method = eng::UITweener::Method::EaseInOut;
    itemPulse_->style = eng::UITweener::Style::PingPong;
    itemPulse_->PlayForward();
  }
  if (howToPlayController) howToPlayController->ShowItemUsePrompt();
  co_await WaitForField();
  StopItemPulse();
}

void GameStateHowToPlay::StopItemPulse() {
  if (eng::TweenScale* pulse = itemPulse_.get()) {
    pulse->SetEnabled(false);
    if (eng::Scene* sc = pulse->scene()) sc->Destroy(pulse);
  }
  itemPulse_.reset();
  if (InventoryButtonController* slot = itemSlot_.get()) slot->gameObject()->SetLocalScale(itemSlotScale_);
  itemSlot_.reset();
}

void GameStateHowToPlay::RestoreControls() {
  // The lessons switch firing off and pulse the item slot; whichever way the tutorial is
  // left, the next run gets the sheep and the HUD as they were before it.
  EnableSheepButtons(true);
  StopItemPulse();
  if (ItemBase* item = lessonItem_.get(); item && !item->gathered())
    if (eng::Scene* sc = item->scene()) sc->Destroy(item->gameObject());
  lessonItem_.reset();
}

void GameStateHowToPlay::Exit() {
  // Ignores a second Escape while the HUD is still tweening out.
  if (exiting) return;
  StartSequence(ExitSequence());
}

eng::Sequence GameStateHowToPlay::ExitSequence() {
  exiting = true;
  // The script is over as soon as the player leaves: no lesson may switch anything off again.
  StopSequence(spawnCoroutine_);
  RestoreControls();
  if (EnemySpawner* spawner = GameRoot::EnemySpawnerMain()) {
    const auto living = spawner->living();
    for (const auto& e : living)
      if (e) e->Kill(Enemy::eDeathType::Normal);
  }
  if (howToPlayController) {
    howToPlayController->gameObject()->SetActive(false);
    howToPlayController->ResetState();
  }
  HUDController* hud = GameRoot::HUD();
  if (hud) {
    hud->StartToHideButtons();
    co_await Utilities::WaitForTweensToComplete(hud->gameObject());
  }
  exiting = false;
  GameStateManager::PopAndPushGameState(eGameStateType::MainMenu);
}

}  // namespace game
