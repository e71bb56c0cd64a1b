#include "game/flow/AutoPlayer.h"

#include "game/combat/Dummy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIWidget.h"
#include "game/color/ColorMap.h"
#include "game/combat/Beam.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/combat/ResetColorButtonController.h"
#include "game/combat/SheepButtonController.h"
#include "game/frame/GameRoot.h"
#include "game/flow/GameStateHowToPlay.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/PennerTween.h"
#include "game/frame/TimeManager.h"
#include "game/items/InventoryButtonController.h"
#include "game/combat/ItemBase.h"
#include "engine/render/Camera.h"
#include "game/ui/HUDController.h"
#include "game/spawning/EnemySpawner.h"
#include "game/flow/HowToPlayCompleteButton.h"
#include "game/ui/NextRoundButtonController.h"
#include "game/ui/NextRoundController.h"
#include "game/ui/PracticeController.h"
#include "game/flow/SubmitNameButtonController.h"
#include "game/frame/UIDoubleImageButton.h"

namespace game {

namespace {

// Finger ids well away from a real mouse (-1) or the first real fingers.
constexpr int cFingerBase = 100;

bool ScreenCenterOf(eng::GameObject* g, eng::Vec2& out) {
  auto* cam = GameRoot::UICameraMain();
  if (!g || !cam || !g->activeInHierarchy()) return false;
  eng::Vec3 local{0, 0, 0};
  if (auto* w = g->GetBehaviour<eng::UIWidget>()) {
    const eng::Rect r = w->LocalRect();
    local = {r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0};
  }
  out = cam->UIToScreen(g->TransformPoint(local));
  return true;
}

eng::GameObject* ObjectOf(const eng::Behaviour* b) { return b ? b->gameObject() : nullptr; }

}  // namespace

void AutoPlayer::Describe(eng::FieldTable& f) {
  f.Int("roundsToPlay", &AutoPlayer::roundsToPlay, {-1, 1000000});
  f.Int("reactionFrames", &AutoPlayer::reactionFrames, {0, 600});
}

Enemy* AutoPlayer::PickTarget() {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  Player* player = GameRoot::PlayerMain();
  if (!spawner || !player) return nullptr;
  const float px = player->gameObject()->position().x;
  Enemy* best = nullptr;
  float bestDist = 0;
  for (const auto& ref : spawner->living()) {
    Enemy* e = ref.get();
    // A person reads a wolf's colour once it has come into view, not from the tip of its nose.
    if (!e || e->isDead() || e->IsJumper() || !e->IsMostlyOnScreen()) continue;
    const float d = std::fabs(e->gameObject()->position().x - px);
    if (!best || d < bestDist) {
      best = e;
      bestDist = d;
    }
  }
  return best;
}

void AutoPlayer::Press(int finger, eng::GameObject* target) {
  eng::Vec2 at;
  if (!ScreenCenterOf(target, at)) return;
  eng::Input::PointerDown(cFingerBase + finger, at);
  down_[finger] = true;
  downAt_[finger] = at;
}

void AutoPlayer::PressAt(int finger, eng::Vec2 at) {
  eng::Input::PointerDown(cFingerBase + finger, at);
  down_[finger] = true;
  downAt_[finger] = at;
}

bool AutoPlayer::TapItem() {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  auto* cam = GameRoot::CameraMain();
  if (!spawner || !cam) return false;
  for (const auto& ref : spawner->items().allItems()) {
    ItemBase* item = ref.get();
    if (!item || item->gathered() || !item->HasLanded()) continue;
    // A held item that is still waiting for its moment is worth more than a new one.
    Player* player = GameRoot::PlayerMain();
    if (player && player->inventory().HasAnyItem() && item->itemType() != ItemType::Shield) continue;
    PressAt(0, cam->WorldToScreen(item->gameObject()->position()));
    return true;
  }
  return false;
}

bool AutoPlayer::UseItem() {
  Player* player = GameRoot::PlayerMain();
  HUDController* hud = GameRoot::HUD();
  if (!player || !hud || hud->itemButtons.empty()) return false;
  InventoryButtonController* button = hud->itemButtons.front().get();
  ItemBase* item = button ? button->item() : nullptr;
  if (!item || item->gathered() == false || !button->introDone() || button->doingOutro || !item->CanUseItem()) return false;
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  int onScreen = 0;
  float nearest = 1;
  if (spawner)
    for (const auto& ref : spawner->living())
      if (Enemy* e = ref.get(); e && !dynamic_cast<Dummy*>(e) && !e->IsOffscreen()) {
        ++onScreen;
        nearest = std::min(nearest, e->GetDistanceToPlayerPctPlayArea());
      }
  bool worthIt = false;
  switch (item->itemType()) {
    case ItemType::Shield: worthIt = true; break;  // a bubble is never wasted
    case ItemType::MagicWand: worthIt = onScreen > 0; break;
    // The watch and the gust are kept for a crowded field or a wolf close by.
    case ItemType::Pocketwatch: worthIt = onScreen >= 4 || nearest < 0.4f; break;
    case ItemType::GustOfWind: worthIt = onScreen >= 5 || nearest < 0.3f; break;
    case ItemType::Entangling: worthIt = onScreen >= 3 || nearest < 0.4f; break;
    case ItemType::Fairy: worthIt = onScreen > 0; break;  // a companion is best sent early
    case ItemType::Lightning: worthIt = onScreen >= 3 || nearest < 0.35f; break;
    // The rainbow clears the field: worth most against a crowd or a wolf at the door.
    case ItemType::RainbowBeam: worthIt = onScreen >= 3 || nearest < 0.3f; break;
    default: worthIt = onScreen > 0; break;
  }
  if (!worthIt) return false;
  Press(0, button->gameObject());
  return true;
}

void AutoPlayer::ReleaseAll() {
  for (int i = 0; i < cFingers; ++i)
    if (down_[i]) {
      eng::Input::PointerUp(cFingerBase + i, downAt_[i]);
      down_[i] = false;
    }
}

void AutoPlayer::Update() {
  // A press lasts one frame: long enough for the buttons and the sheep to see it.
  bool released = false;
  for (bool d : down_) released = released || d;
  ReleaseAll();
  if (released) {
    wait_ = reactionFrames;
    return;
  }
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!stopped && roundsToPlay >= 0 && spawner && spawner->RoundNumber() > roundsToPlay) {
    eng::Log::Info("AutoPlayer:Update: played " + std::to_string(roundsToPlay) + " rounds; stopping");
    stopped = true;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (TimeManager::Paused()) return;
  // A stopped bot still leaves the round-complete screen: it gives up the fight, not the
  // run, so the next round's wolves reach the sheep and the run ends as a lost one does.
  if (GameStateManager::GetFocusedGameStateType() == eGameStateType::NextRound) {
    TapNextRound();
    return;
  }
  const eGameStateType focused = GameStateManager::GetFocusedGameStateType();
  if (focused == eGameStateType::GameOver) {
    if (!leftGameOver_ && TapNameEntryMenu()) leftGameOver_ = true;
    return;
  }
  if (focused == eGameStateType::HowToPlay) {
    // In the item lesson the colour buttons are away: only the item is there to use.
    const auto* tutorial = dynamic_cast<GameStateHowToPlay*>(GameStateManager::GetFocusedGameState());
    const bool itemLesson = tutorial && tutorial->lesson() == GameStateHowToPlay::eLesson::Item;
    if (!TapTutorialButtons() && !TapItem() && !UseTutorialItem() && !itemLesson) Act();
    return;
  }
  if (focused == eGameStateType::Practice) {
    if (!PickPracticeColor()) Act();
    return;
  }
  if (!GameRoot::IsRealGameFocused()) return;
  // A stopped bot still clears practice wolves: they never attack, and a round only starts
  // once they are gone, so leaving them would keep the run from ever being lost.
  if (stopped && !OnlyPracticeWolvesStand()) return;
  if (!stopped && (TapItem() || UseItem())) return;
  Act();
}

bool AutoPlayer::TapNameEntryMenu() {
  for (auto* button : scene()->FindBehaviours<SubmitNameButtonController>()) {
    if (button->submitScoreResult != SubmitScoreResult::MainMenu) continue;
    eng::GameObject* g = button->gameObject();
    if (!g->activeInHierarchy()) continue;
    // Once the panel has come to rest, as a finger would wait for it.
    for (eng::GameObject* p = g; p; p = p->parent())
      if (auto* t = p->GetBehaviour<PennerTween>(); t && t->isActive()) return false;
    eng::Log::Info("AutoPlayer:Update: the run is over; leaving for the main menu");
    Press(0, g);
    return true;
  }
  return false;
}

bool AutoPlayer::TapNextRound() {
  if (!nextRound_) nextRound_ = scene()->FindBehaviour<NextRoundButtonController>(true);
  eng::GameObject* g = ObjectOf(nextRound_.get());
  if (!g || !g->activeInHierarchy()) return false;
  // Wait for the button to come to rest, as a finger would, and for the screen to offer it.
  for (eng::GameObject* p = g; p; p = p->parent()) {
    if (auto* t = p->GetBehaviour<PennerTween>(); t && t->isActive()) return false;
    if (auto* screen = p->GetBehaviour<NextRoundController>(); screen && (screen->runningIntro || screen->exiting))
      return false;
  }
  Press(0, g);
  return true;
}

bool AutoPlayer::TapTutorialButtons() {
  // At the end of the lesson: on to a Challenge game, as a keen newcomer would, once the
  // panel has been read (about two seconds).
  for (auto* b : scene()->FindBehaviours<HowToPlayCompleteButton>()) {
    eng::GameObject* g = b->gameObject();
    if (b->returnState != eGameStateType::Challenge || !g->activeInHierarchy()) continue;
    for (eng::GameObject* p = g; p; p = p->parent())
      if (auto* t = p->GetBehaviour<PennerTween>(); t && t->isActive()) return true;
    if (++readingFrames_ < cReadingFrames) return true;
    readingFrames_ = 0;
    Press(0, g);
    return true;
  }
  readingFrames_ = 0;
  return false;
}

bool AutoPlayer::UseTutorialItem() {
  // The item lesson asks for the item on its dummies: use it as soon as the slot offers it.
  auto* tutorial = dynamic_cast<GameStateHowToPlay*>(GameStateManager::GetFocusedGameState());
  HUDController* hud = GameRoot::HUD();
  if (!tutorial || tutorial->lesson() != GameStateHowToPlay::eLesson::Item || !hud || hud->itemButtons.empty()) return false;
  InventoryButtonController* button = hud->itemButtons.front().get();
  ItemBase* item = button ? button->item() : nullptr;
  if (!item || !item->gathered() || !button->introDone() || button->doingOutro || !item->CanUseItem()) return false;
  Press(0, button->gameObject());
  return true;
}

bool AutoPlayer::PickPracticeColor() {
  // After three clears of one colour, try another unlocked one from the grid.
  auto* practice = scene()->FindBehaviour<PracticeController>();
  if (!practice || practice->streak < 3 || practice->unlockedColorPairs.size() < 2) return false;
  const ColorMap* palette = ColorMap::Instance();
  const ColorPair* current = palette ? palette->FindColorPairByInputColor(practice->dummyColor) : nullptr;
  const auto& pairs = practice->unlockedColorPairs;
  const size_t start = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(pairs.size())));
  for (size_t i = 0; i < pairs.size(); ++i) {
    const ColorPair& pick = pairs[(start + i) % pairs.size()];
    if (current && pick.name == current->name) continue;
    if (eng::GameObject* swatch = practice->SwatchFor(pick.name)) {
      Press(0, swatch);
      return true;
    }
  }
  return false;
}

bool AutoPlayer::OnlyPracticeWolvesStand() const {
  EnemySpawner* spawner = GameRoot::EnemySpawnerMain();
  if (!spawner || spawner->ActiveDummiesCount() == 0) return false;
  for (const auto& ref : spawner->living())
    if (ref && !dynamic_cast<Dummy*>(ref.get())) return false;
  return true;
}

bool AutoPlayer::Act() {
  Player* player = GameRoot::PlayerMain();
  const ColorMap* palette = ColorMap::Instance();
  Enemy* target = PickTarget();
  if (!player || !palette || !target) return false;
  if (player->beam && player->beam->isEnabled()) return false;

  // Read the colour the wolf is drawn in, as a person would, and name it.
  const ColorPair* pair = palette->FindColorPairByRenderColor(target->SpriteColor());
  if (!pair) return false;
  const eng::Color want = pair->input;
  const eng::Color have = player->SliderColor();
  const float wantC[3] = {want.r, want.g, want.b};
  const float haveC[3] = {have.r, have.g, have.b};

  bool mustClear = false;
  int component = -1;
  for (int c = 0; c < 3; ++c) {
    if (std::fabs(wantC[c] - haveC[c]) < 0.01f) continue;
    if (wantC[c] < 0.01f) mustClear = true;  // no button lowers a component to nothing
    if (component < 0) component = c;
  }
  if (mustClear) {
    Press(0, ObjectOf(scene()->FindBehaviour<ResetColorButtonController>()));
    return true;
  }
  if (component >= 0) {
    const eng::Ref<UIDoubleImageButton>* buttons[3] = {&player->ButtonR, &player->ButtonG, &player->ButtonB};
    const eng::Ref<UIDoubleImageButton>& level = wantC[component] > 0.75f ? player->ButtonFull : player->ButtonHalf;
    Press(0, ObjectOf(buttons[component]->get()));
    Press(1, ObjectOf(level.get()));
    return true;
  }
  // Fire only once the sheep shows the mixed colour (not while it fades back to black).
  if (!Entity::SameColor(player->TrueColor(), want)) return false;
  Press(2, ObjectOf(scene()->FindBehaviour<SheepButtonController>()));
  return true;
}

}  // namespace game
