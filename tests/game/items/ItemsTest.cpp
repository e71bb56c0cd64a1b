// Items on the real scene: drops, the toss and fade, gathering by a tap, the inventory and
// its button, and each item kind's main path and end.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/render/SpriteAnimation.h"
#include "game/combat/Beam.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/items/InventoryButtonController.h"
#include "game/combat/ItemBase.h"
#include "game/items/ItemEffectGustOfWind.h"
#include "game/items/ItemEffectEntanglingRoots.h"
#include "game/items/ItemEffectFairy.h"
#include "game/items/ItemEffectRainbowBeam.h"
#include "game/items/ItemEffectShield.h"
#include "game/items/ItemLightning.h"
#include "game/items/ItemMagicWand.h"
#include "game/combat/SheepButtonController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundSource.h"
#include "engine/ui/UIImageButton.h"
#include "game/items/ItemPocketwatch.h"
#include "game/ui/PauseController.h"
#include "game/spawning/Encounter.h"
#include "game/frame/FadeController.h"
#include "game/ui/HUDController.h"
#include "game/frame/UIDoubleImageButton.h"
#include "game/world/CameraShake.h"
#include "game/world/GradientEffect.h"
#include "tests/game/flow/RunSession.h"

namespace {

using game::ItemBase;
using game::ItemType;

struct Items : testrun::RunSession {
  void SetUp() override {
    RunSession::SetUp();
    StartRun(game::eGameStateType::Challenge);
    // A long round, so the end-of-round guard stays out of the way unless a test wants it.
    auto* spawner = Spawner();
    spawner->currentEncounter = spawner->challengeRampEncounters.back();
    ASSERT_EQ(spawner->killsThisEncounter(), 0);
    spawner->items().RefillItemBag();
  }

  game::Enemy* Wolf(float x, eng::Color c) {
    game::EnemySpawner* s = Spawner();
    game::Enemy* e = s->CreateEnemy(s->wolfTemplate.get(), {x, -230, 0});
    e->SetTrueColor(c);
    e->minSpeed = e->maxSpeed = 0;
    e->BeginMove(false);
    return e;
  }
  ItemBase* Drop(ItemType t) { return Spawner()->items().SpawnItem(t, nullptr); }
  // Waits out the toss so the item lies still on the grass.
  void Land(ItemBase* item) { ASSERT_TRUE(Until([&] { return !item || item->HasLanded(); }, 200)); }

  eng::Vec2 ScreenOf(eng::GameObject* g) {
    auto* cam = game::GameRoot::CameraMain();
    return cam->WorldToScreen(g->position());
  }
  // A finger down and up on a screen point, through the input every tap takes.
  void TapScreen(eng::Vec2 at) {
    Step([at] { eng::Input::PointerDown(7, at); });
    Step([at] { eng::Input::PointerUp(7, at); });
  }
  void TapItem(ItemBase* item) { TapScreen(ScreenOf(item->gameObject())); }
  game::InventoryButtonController* Button() { return game::GameRoot::HUD()->itemButtons.front().get(); }
  void TapButton() {
    auto* cam = game::GameRoot::UICameraMain();
    TapScreen(cam->UIToScreen(Button()->gameObject()->position()));
  }
  // Gathers an item straight from a drop, waiting for the button's intro.
  ItemBase* Held(ItemType t) {
    ItemBase* item = Drop(t);
    Land(item);
    TapItem(item);
    EXPECT_TRUE(item->gathered());
    EXPECT_TRUE(Until([&] { return Button()->introDone(); }, 60));
    return item;
  }
  void KillOne(game::Enemy* e, int peers = 1) { Spawner()->KillEnemy(e, peers, game::Enemy::eDeathType::Normal); }
  // Makes every kill's drop check pass on the counters from now on: a drop needs no kills.
  void ReadyToDrop() { DropsAfter(0); }
  // A drop needs `kills` kills (scaled by the round's progress) from now on.
  void DropsAfter(int kills) {
    Spawner()->minKillToSpawnItem = Spawner()->maxKillToSpawnItem = kills;
    Spawner()->items().ResetItemCounters();
  }
  size_t LiveItems() {
    size_t n = 0;
    for (auto& r : Spawner()->items().allItems()) n += r ? 1 : 0;
    return n;
  }
};

// --- drops ----------------------------------------------------------------------------

TEST_F(Items, OneBeamOfManyKillsDropsOneItemThatFrameAndTheNextFrameMayDropAgain) {
  ReadyToDrop();
  std::vector<game::Enemy*> wolves;
  for (int i = 0; i < 3; ++i) wolves.push_back(Wolf(-100.0f + 100 * static_cast<float>(i), {1, 0, 0, 1}));
  Spawner()->KillEnemies(wolves, game::Enemy::eDeathType::Normal);
  EXPECT_EQ(LiveItems(), 1u);
  Step();
  ReadyToDrop();
  KillOne(Wolf(0, {0, 1, 0, 1}));
  EXPECT_EQ(LiveItems(), 2u);
}

TEST_F(Items, NoDropAndNoCountWhileAnItemIsInUse) {
  ItemBase* wand = Held(ItemType::MagicWand);
  Sheep()->inventory().SetActiveItem(wand);
  ReadyToDrop();  // the counters alone would let every kill drop
  ASSERT_EQ(Spawner()->items().nonItemKillsSinceLastItem(), 0);
  for (int i = 0; i < 4; ++i) {
    KillOne(Wolf(0, {1, 0, 0, 1}));
    Step();
  }
  EXPECT_EQ(LiveItems(), 1u);  // only the wand itself
  EXPECT_EQ(Spawner()->items().nonItemKillsSinceLastItem(), 0) << "kills with an item in use do not count";
}

TEST_F(Items, NoDropWithFourOrFewerWolvesLeftInTheRound) {
  // The count left is the round's wolves less this action's kills less the kills so far,
  // this one included: it must stay above four.
  const int total = Spawner()->currentEncounter->GetEnemyCount();
  struct Case {
    int killedBefore;
    bool drops;
  } cases[] = {{total - 7, true}, {total - 6, false}, {total - 4, false}};
  for (const Case& c : cases) {
    // The round's kills so far, with no drop on the way.
    DropsAfter(1 << 20);
    while (Spawner()->killsThisEncounter() < c.killedBefore) KillOne(Wolf(0, {1, 0, 0, 1}));
    ASSERT_EQ(Spawner()->killsThisEncounter(), c.killedBefore);
    Step();
    ReadyToDrop();
    const size_t before = LiveItems();
    KillOne(Wolf(0, {1, 0, 0, 1}));
    EXPECT_EQ(LiveItems() > before, c.drops) << "killed before: " << c.killedBefore;
    Step();
  }
}

TEST_F(Items, AShieldedSheepIsNeverDroppedAShield) {
  Spawner()->itemsInShuffleBag = {ItemType::Shield, ItemType::Shield, ItemType::GustOfWind};
  Spawner()->items().RefillItemBag();
  Sheep()->SetShielded(true);
  for (int i = 0; i < 12; ++i) {
    ItemBase* item = Drop(ItemType::None);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemType(), ItemType::GustOfWind);
  }
}

TEST_F(Items, TheCleanUpKeepsAGatheredUnusedItemAndDestroysTheRest) {
  ItemBase* kept = Held(ItemType::Pocketwatch);
  eng::Ref<ItemBase> lying(Drop(ItemType::GustOfWind));
  eng::Ref<ItemBase> held(kept);
  Spawner()->items().CleanUpItems();
  Step();
  EXPECT_TRUE(held);
  EXPECT_FALSE(lying);
  EXPECT_EQ(Sheep()->inventory().GetItemCount(ItemType::Pocketwatch), 1);
}

TEST_F(Items, ALyingItemFadesToItsFloorAndGoesUnlessGatheredEvenInFlight) {
  eng::Ref<ItemBase> lying(Drop(ItemType::Shield));
  eng::Ref<ItemBase> caught(Drop(ItemType::GustOfWind));
  Frames(35);
  TapItem(caught.get());  // still in the air
  ASSERT_TRUE(caught && caught->gathered());
  const float toss = lying->tossDuration;
  Frames(static_cast<int>((toss + 1.9f) * 60) - 37);
  ASSERT_TRUE(lying);
  EXPECT_NEAR(lying->sprite->color.a, lying->minOpacity, 0.05f);
  Frames(12);
  EXPECT_FALSE(lying);
  EXPECT_TRUE(caught);
}

// --- inventory and button -------------------------------------------------------------

TEST_F(Items, ANewItemThrowsTheHeldOneAwayAndTheButtonShowsTheNewOne) {
  eng::Ref<ItemBase> first(Held(ItemType::Shield));
  EXPECT_EQ(Button()->sprite->spriteName, "shieldIcon");
  ItemBase* second = Held(ItemType::Pocketwatch);
  Step();
  EXPECT_FALSE(first);
  EXPECT_EQ(Sheep()->inventory().GetItemCount(ItemType::Shield), 0);
  EXPECT_EQ(Sheep()->inventory().GetItemCount(ItemType::Pocketwatch), 1);
  EXPECT_EQ(Button()->item(), second);
  EXPECT_EQ(Button()->sprite->spriteName, "slowIcon");
}

TEST_F(Items, TheButtonFiresAUsableItemAndRefusesOtherwise) {
  // Refused: a shield for a shielded sheep, anything for a dead one.
  // Held by reference: a used shield is spent and destroyed within the tap's frame.
  eng::Ref<ItemBase> shield(Held(ItemType::Shield));
  Sheep()->SetShielded(true);
  Frames(2);
  EXPECT_FLOAT_EQ(Button()->sprite->color.a, 0.5f);
  TapButton();
  EXPECT_FALSE(shield->WasUsed());
  Sheep()->SetShielded(false);
  Sheep()->health()->number = 0;
  TapButton();
  EXPECT_FALSE(shield->WasUsed());
  Sheep()->health()->number = 1;
  Frames(2);
  EXPECT_FLOAT_EQ(Button()->sprite->color.a, 1.0f);
  TapButton();
  EXPECT_TRUE(!shield || shield->WasUsed());
  EXPECT_TRUE(Sheep()->IsShielded());
  EXPECT_FALSE(Sheep()->inventory().HasAnyItem());
}

TEST_F(Items, HasAnyItemIsFalseForAnEmptyMapAndForEmptyLists) {
  EXPECT_FALSE(Sheep()->inventory().HasAnyItem());
  Held(ItemType::Shield);
  EXPECT_TRUE(Sheep()->inventory().HasAnyItem());
  Sheep()->inventory().RemoveItemFromInventory(ItemType::Shield);
  EXPECT_FALSE(Sheep()->inventory().HasAnyItem());
}

// --- the four kinds -------------------------------------------------------------------

TEST_F(Items, TheShieldAbsorbsOneBiteAndItsBubbleBurstsAndGoes) {
  ItemBase* shield = Held(ItemType::Shield);
  TapButton();
  ASSERT_TRUE(Sheep()->IsShielded());
  game::ItemEffectShield* bubble = Sheep()->shieldEffect.get();
  ASSERT_TRUE(bubble && bubble->IsRunning());
  EXPECT_EQ(Sheep()->inventory().activeItem(), nullptr);  // the bubble leaves the sheep free
  (void)shield;
  Frames(40);
  game::Enemy* biter = Wolf(-450, {1, 0, 0, 1});
  Sheep()->TakeDamage(biter);
  EXPECT_FALSE(Sheep()->IsShielded());
  EXPECT_EQ(Sheep()->health()->number, 1);
  EXPECT_TRUE(biter->isDead());
  EXPECT_TRUE(Until([&] { return !bubble->IsRunning(); }, 240));
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
}

TEST_F(Items, ThePocketwatchSlowsTheWolvesForItsTimeAndPutsThemBack) {
  game::Enemy* wolf = Wolf(300, {1, 0, 0, 1});
  ItemBase* watch = Held(ItemType::Pocketwatch);
  eng::Ref<ItemBase> ref(watch);
  TapButton();
  Frames(30);
  EXPECT_FLOAT_EQ(Spawner()->timeScale(), 0.5f);
  EXPECT_FLOAT_EQ(wolf->timeScale, 0.5f);
  // A second watch cannot be used while the first one's slow-down runs.
  ItemBase* second = Held(ItemType::Pocketwatch);
  EXPECT_FALSE(second->CanUseItem());
  EXPECT_TRUE(Until([&] { return !ref; }, 300));
  EXPECT_FLOAT_EQ(Spawner()->timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(wolf->timeScale, 1.0f);
  EXPECT_TRUE(second->CanUseItem());
}

// The watch's ticking is a looping sound: it holds through a pause and goes on after.
TEST_F(Items, ThePocketwatchTickHoldsThroughAPause) {
  Wolf(300, {1, 0, 0, 1});
  Held(ItemType::Pocketwatch);
  TapButton();
  Frames(30);
  eng::AudioSource* tick = nullptr;
  for (eng::SoundSource* s : session.scene().FindBehaviours<eng::SoundSource>())
    if (s->clip == "pocketwatch" && s->IsPlaying()) tick = s->Native();
  ASSERT_TRUE(tick);
  game::PauseController* pause = game::GameRoot::PausePanel();
  ASSERT_TRUE(pause);
  pause->OnPause(true);
  ASSERT_TRUE(Until([] { return game::TimeManager::Paused(); }, 60));
  EXPECT_EQ(tick->GetState(), eng::AudioSource::State::Paused);
  EXPECT_LT(eng::Audio::Device()->BusGain(eng::AudioBus::Music), 0.5f);  // the tune ducks
  Frames(60);
  pause->OnPause(true);
  ASSERT_TRUE(Until([] { return !game::TimeManager::Paused(); }, 120));
  EXPECT_EQ(tick->GetState(), eng::AudioSource::State::Playing);
  EXPECT_FLOAT_EQ(eng::Audio::Device()->BusGain(eng::AudioBus::Music), 1.0f);
}

TEST_F(Items, AWatchDestroyedMidwayPutsTheWolvesBackAtOnce) {
  Wolf(300, {1, 0, 0, 1});
  ItemBase* watch = Held(ItemType::Pocketwatch);
  TapButton();
  Frames(40);
  ASSERT_LT(Spawner()->timeScale(), 1.0f);
  Spawner()->items().CleanUpItems();
  Step();
  EXPECT_FLOAT_EQ(Spawner()->timeScale(), 1.0f);
  (void)watch;
}

TEST_F(Items, TheGustThrowsBackTheWolvesAliveAtItsStartAndThenGoes) {
  game::Enemy* near = Wolf(-300, {1, 0, 0, 1});
  game::Enemy* far = Wolf(500, {0, 1, 0, 1});
  const float nearX = near->gameObject()->position().x, farX = far->gameObject()->position().x;
  ItemBase* gust = Held(ItemType::GustOfWind);
  eng::Ref<ItemBase> ref(gust);
  TapButton();
  game::Enemy* late = Wolf(-200, {0, 0, 1, 1});
  const float lateX = late->gameObject()->position().x;
  Frames(90);
  EXPECT_GT(near->gameObject()->position().x, nearX + 50);
  EXPECT_GT(far->gameObject()->position().x, farX + 50);
  EXPECT_FLOAT_EQ(late->gameObject()->position().x, lateX);
  EXPECT_TRUE(Until([&] { return !ref; }, 600));
  EXPECT_FALSE(Sheep()->gustOfWindEffect->IsRunning());
}

TEST_F(Items, TheGustWaitsWhileAWandIsTheActiveItem) {
  Wolf(0, {1, 0, 0, 1});
  auto* wand = dynamic_cast<game::ItemMagicWand*>(Held(ItemType::MagicWand));
  wand->SetColorSelection(0);
  Sheep()->inventory().SetActiveItem(wand);
  ItemBase* gust = Drop(ItemType::GustOfWind);
  EXPECT_FALSE(gust->CanUseItem());
  Sheep()->inventory().SetActiveItem(nullptr);
  EXPECT_TRUE(gust->CanUseItem());
}

TEST_F(Items, TheWandSlashesEveryWolfWithItsColourOverThreeChargesThenGoes) {
  auto* wand = dynamic_cast<game::ItemMagicWand*>(Held(ItemType::MagicWand));
  ASSERT_TRUE(wand);
  wand->SetColorSelection(0);
  eng::Ref<ItemBase> ref(wand);
  // No red on the field: the red wand waits.
  game::Enemy* green = Wolf(200, {0, 1, 0, 1});
  EXPECT_FALSE(wand->CanUseItem());
  for (int use = 0; use < 3; ++use) {
    game::Enemy* red = Wolf(100, {1, 0, 0, 1});
    game::Enemy* yellow = Wolf(300, {0.5f, 0.5f, 0, 1});
    ASSERT_TRUE(Until([&] { return wand->CanUseItem() && Button()->introDone() && !Button()->doingOutro; }, 120));
    TapButton();
    EXPECT_FALSE(red->canBite());
    EXPECT_FALSE(yellow->canBite());
    EXPECT_TRUE(green->canBite());
    EXPECT_EQ(ItemBase::ItemCountLabel()->text, "x" + std::to_string(2 - use));
    ASSERT_TRUE(Until([&] { return red->isDead() && yellow->isDead(); }, 300)) << "use " << use;
    EXPECT_FALSE(green->isDead());
    ASSERT_TRUE(Until([&] { return !ref || wand->canRefire; }, 120));
  }
  EXPECT_TRUE(Until([&] { return !ref; }, 60));
  EXPECT_EQ(Sheep()->inventory().GetItemCount(ItemType::MagicWand), 0);
  EXPECT_EQ(Sheep()->inventory().activeItem(), nullptr);
}

// A wand used once and ready again is held, not in use: the round's reset keeps it with
// its charges, and drops come again.
TEST_F(Items, APartUsedWandOutlivesTheRoundAndLetsDropsResume) {
  auto* wand = dynamic_cast<game::ItemMagicWand*>(Held(ItemType::MagicWand));
  ASSERT_TRUE(wand);
  wand->SetColorSelection(0);
  eng::Ref<ItemBase> ref(wand);
  game::Enemy* red = Wolf(100, {1, 0, 0, 1});
  ASSERT_TRUE(Until([&] { return wand->CanUseItem() && Button()->introDone() && !Button()->doingOutro; }, 120));
  TapButton();
  ASSERT_TRUE(Until([&] { return red->isDead(); }, 300));
  ASSERT_TRUE(Until([&] { return wand->canRefire; }, 120));
  EXPECT_EQ(Sheep()->inventory().activeItem(), nullptr) << "a wand at rest still counts as in use";

  Sheep()->Reset(false);  // what the round-complete screen does on leaving
  Frames(2);
  ASSERT_TRUE(ref) << "the round's reset destroyed a wand with charges left";
  EXPECT_EQ(wand->chargeCount, 2);
  EXPECT_EQ(Sheep()->inventory().GetItemCount(ItemType::MagicWand), 1);
  EXPECT_EQ(Button()->item(), wand);

  ReadyToDrop();
  const size_t before = LiveItems();
  KillOne(Wolf(0, {0, 1, 0, 1}));
  EXPECT_EQ(LiveItems(), before + 1) << "no drop while a wand is held";
}

TEST_F(Items, LightningStrikesTheFourWolvesNearestTheSheepAndGoes) {
  std::vector<game::Enemy*> wolves;
  for (int i = 0; i < 5; ++i) wolves.push_back(Wolf(-300.0f + 150 * static_cast<float>(i), {0, 0, 1, 1}));
  ItemBase* bolt = Held(ItemType::Lightning);
  eng::Ref<ItemBase> ref(bolt);
  TapButton();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(wolves[static_cast<size_t>(i)]->canBite()) << i;
  EXPECT_TRUE(wolves[4]->canBite());
  EXPECT_TRUE(Until([&] { return !ref; }, 120));
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(wolves[static_cast<size_t>(i)]->isDead()) << i;
    EXPECT_EQ(wolves[static_cast<size_t>(i)]->GetDeathType(), game::Enemy::eDeathType::Lightning);
  }
  EXPECT_FALSE(wolves[4]->isDead());
}

// While the lightning has the screen, every image button of the play panel is off: the
// colour buttons and the sheep's own, whose tap and fire key then do nothing.
TEST_F(Items, DuringLightningTheSheepsButtonIsOffWithTheOthers) {
  for (int i = 0; i < 4; ++i) Wolf(-300.0f + 150 * static_cast<float>(i), {0, 0, 1, 1});
  auto* bolt = dynamic_cast<game::ItemLightning*>(Held(ItemType::Lightning));
  ASSERT_TRUE(bolt);
  bolt->delayBetweenStrikes = 1;  // a long show
  eng::Ref<ItemBase> ref(bolt);
  auto* sheepButton = Find("PanelPlay/SheepButton")->GetBehaviour<game::SheepButtonController>();
  ASSERT_TRUE(sheepButton && sheepButton->ButtonEnabled());
  TapButton();
  Frames(5);
  ASSERT_TRUE(ref);
  for (auto* b : Find("PanelPlay")->GetBehavioursInChildren<eng::UIImageButton>(true))
    EXPECT_FALSE(b->enabled()) << b->gameObject()->Path();
  EXPECT_FALSE(sheepButton->ButtonEnabled());
  Press(eng::KeySpace);
  EXPECT_FALSE(Sheep()->beam->isEnabled()) << "the sheep fired under the lightning";
  ASSERT_TRUE(Until([&] { return !ref; }, 600));
  Frames(2);
  EXPECT_TRUE(sheepButton->ButtonEnabled());
}

TEST_F(Items, LightningWithNoWolfToStrikeIsRefusedAndWithOnlyJumpersEndsAtOnce) {
  ItemBase* bolt = Held(ItemType::Lightning);
  EXPECT_FALSE(bolt->CanUseItem());  // an empty field
  game::Enemy* jumper = Wolf(200, {1, 0, 0, 1});
  jumper->isJumper = true;
  ASSERT_TRUE(bolt->CanUseItem());
  eng::Ref<ItemBase> ref(bolt);
  TapButton();
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(jumper->isDead());
}

TEST_F(Items, TheFairyThrowsFireballsAtTheNearestWolfInReachAndLeavesTheFarOnes) {
  game::Enemy* near = Wolf(-200, {0, 1, 0, 1});
  game::Enemy* far = Wolf(700, {0, 1, 0, 1});
  ItemBase* item = Held(ItemType::Fairy);
  eng::Ref<ItemBase> ref(item);
  TapButton();
  Step();
  EXPECT_FALSE(ref);  // the item goes; the fairy stays
  EXPECT_EQ(game::ItemEffectFairy::FairyCount(), 1);
  ASSERT_TRUE(Until([&] { return near->isDead(); }, 240));
  EXPECT_TRUE(near->targetedByFairy);
  Frames(300);
  EXPECT_FALSE(far->isDead());  // beyond the fairy's reach
  EXPECT_TRUE(far->canBite());
  // A run that ends takes the fairy with it.
  game::GameStateManager::PopAll();
  Frames(2);
  EXPECT_EQ(game::ItemEffectFairy::FairyCount(), 0);
}

TEST_F(Items, RootsHoldTheWolvesInViewForAWhileAndLetThemGo) {
  game::Enemy* wolf = Wolf(100, {1, 0, 0, 1});
  wolf->minSpeed = wolf->maxSpeed = 60;
  wolf->BeginMove(false);
  game::Enemy* jumper = Wolf(300, {0, 1, 0, 1});
  jumper->isJumper = true;
  ItemBase* roots = Held(ItemType::Entangling);
  eng::Ref<ItemBase> ref(roots);
  TapButton();
  ASSERT_TRUE(Until([&] { return wolf->entangled(); }, 120));
  const float heldAt = wolf->gameObject()->position().x;
  Frames(60);
  EXPECT_FLOAT_EQ(wolf->gameObject()->position().x, heldAt);  // held still
  EXPECT_FALSE(jumper->entangled());
  EXPECT_TRUE(Until([&] { return !wolf->entangled(); }, 400));
  EXPECT_TRUE(Until([&] { return !ref; }, 600));
  EXPECT_FALSE(Sheep()->entanglingRootsEffect->IsRunning());
}


// --- the rainbow beam -------------------------------------------------------------------

struct RainbowBeam : Items {
  static game::ItemEffectRainbowBeam* Effect() { return Sheep()->rainbowBeamEffect.get(); }
  static float Overlay() { return game::FadeController::Main()->currentOpacity(); }
  static bool Shaking() { return game::GameRoot::CameraShakeMain()->IsShaking(); }
  static bool ColorButtonsOn() { return Sheep()->ButtonR->enabled() && Sheep()->ButtonHalf->enabled(); }
  static float SweepSpeed() { return Sheep()->gameObject()->GetBehaviour<game::GradientEffect>()->gradientOptions.speed; }
  // Everything the show touched is as it was before it.
  void ExpectPutBack() {
    EXPECT_TRUE(Until([&] { return !Effect()->running() && Overlay() == 0 && !Shaking(); }, 400))
        << Effect()->running() << " " << Overlay() << " " << Shaking();
    EXPECT_TRUE(ColorButtonsOn());
    EXPECT_EQ(Sheep()->inventory().activeItem(), nullptr);
    EXPECT_FLOAT_EQ(Spawner()->itemSpeedAndSpawnFactor(), 1);
    EXPECT_FLOAT_EQ(SweepSpeed(), authoredSweep);
    EXPECT_FALSE(Effect()->innerBeamStretch->enabled());
    EXPECT_FALSE(Effect()->gameObject()->activeSelf());
  }
  float authoredSweep = 0;
  void SetUp() override {
    Items::SetUp();
    authoredSweep = SweepSpeed();
  }
};

TEST_F(RainbowBeam, PulsesKillWhatIsInReachTheFlashTakesTheRestAndAllIsPutBack) {
  Press('3');  // the sheep wears red before the beam
  game::Enemy* near = Wolf(-200, {0, 1, 0, 1});
  game::Enemy* jumper = Wolf(-100, {0, 0, 1, 1});
  jumper->isJumper = true;
  game::Enemy* far = Wolf(690, {1, 0, 0, 1});  // beyond the longest reach
  ItemBase* beam = Held(ItemType::RainbowBeam);
  eng::Ref<ItemBase> ref(beam);
  EXPECT_TRUE(beam->CanUseItem());
  TapButton();
  ASSERT_TRUE(ref);
  EXPECT_EQ(Sheep()->inventory().activeItem(), beam);  // it stays the active item while it runs
  EXPECT_TRUE(Effect()->IsRunning());
  EXPECT_FALSE(ColorButtonsOn());
  ASSERT_TRUE(Until([&] { return near->isDead(); }, 30));
  EXPECT_EQ(near->GetDeathType(), game::Enemy::eDeathType::Normal);
  Frames(40);
  EXPECT_TRUE(Sheep()->spriteAnimation->IsPlaying("RainbowBeam"));
  EXPECT_GT(Overlay(), 0.7f);
  EXPECT_TRUE(Shaking());
  EXPECT_GT(SweepSpeed(), authoredSweep);
  // The wool runs through the rainbow.
  std::vector<eng::Color> seen;
  for (int i = 0; i < 60; ++i) {
    Step();
    const eng::Color c = Sheep()->TrueColor();
    bool known = false;
    for (const eng::Color& k : seen) known = known || (k.r == c.r && k.g == c.g && k.b == c.b);
    if (!known) seen.push_back(c);
  }
  EXPECT_GE(seen.size(), 6u);
  EXPECT_FALSE(jumper->isDead());  // pulses spare a jumper
  EXPECT_FALSE(far->isDead());     // and what lies beyond their reach
  ASSERT_TRUE(Until([&] { return !ref; }, 400));
  EXPECT_TRUE(jumper->isDead());  // the white flash takes both
  EXPECT_TRUE(far->isDead());
  ExpectPutBack();
  EXPECT_EQ(Sheep()->TrueColor().r, 1);  // red again
  EXPECT_EQ(Sheep()->TrueColor().g, 0);
}

TEST_F(RainbowBeam, WhileItRunsNoOtherItemCanBeUsedAndTheSheepDoesNotFire) {
  Wolf(690, {1, 0, 0, 1});  // out of reach: keeps the hold going
  ItemBase* beam = Held(ItemType::RainbowBeam);
  TapButton();
  ASSERT_TRUE(Effect()->IsRunning());
  for (ItemType other : {ItemType::Shield, ItemType::GustOfWind, ItemType::Lightning, ItemType::Fairy}) {
    ItemBase* item = Drop(other);
    Land(item);
    TapItem(item);
    ASSERT_TRUE(item->gathered()) << ItemTypeName(other);
    EXPECT_FALSE(item->CanUseItem()) << ItemTypeName(other);
    TapButton();
    EXPECT_FALSE(item->WasUsed()) << ItemTypeName(other);
  }
  EXPECT_FALSE(Sheep()->IsShielded());
  EXPECT_EQ(Sheep()->inventory().activeItem(), beam);
  Press(eng::KeySpace);
  EXPECT_FALSE(Sheep()->beam->isEnabled());
  // Once it is over, the held item is usable again.
  ASSERT_TRUE(Until([&] { return Sheep()->inventory().activeItem() == nullptr; }, 600));
  EXPECT_TRUE(Sheep()->inventory().GetFirstItemOfType(ItemType::Fairy)->CanUseItem());
}

TEST_F(RainbowBeam, ALightningThatEndsDuringTheBeamLeavesThePlayButtonsOff) {
  for (int i = 0; i < 4; ++i) Wolf(-300.0f + 100 * static_cast<float>(i), {0, 0, 1, 1});
  Wolf(690, {1, 0, 0, 1});
  ItemBase* rainbow = Drop(ItemType::RainbowBeam);
  Land(rainbow);
  auto* bolt = dynamic_cast<game::ItemLightning*>(Held(ItemType::Lightning));
  ASSERT_TRUE(bolt);
  bolt->delayBetweenStrikes = 1;  // slow strikes, so the beam comes in the middle of them
  eng::Ref<ItemBase> boltRef(bolt);
  TapButton();
  TapItem(rainbow);
  ASSERT_TRUE(Until([&] { return Button()->introDone() && Button()->item() == rainbow; }, 60));
  TapButton();
  ASSERT_TRUE(Effect()->IsRunning());
  ASSERT_TRUE(boltRef);
  ASSERT_TRUE(Until([&] { return !boltRef; }, 240));
  EXPECT_TRUE(Effect()->IsRunning());
  EXPECT_FALSE(ColorButtonsOn());
  ExpectPutBack();
}

TEST_F(RainbowBeam, FiredAtAnEmptyFieldItFormsFlashesAndEndsKillingNobody) {
  ItemBase* beam = Held(ItemType::RainbowBeam);
  eng::Ref<ItemBase> ref(beam);
  ASSERT_TRUE(beam->CanUseItem());  // nothing but the base rule
  TapButton();
  // Forming, the extras, the slow-down, the flash and the restore: about two seconds.
  EXPECT_TRUE(Until([&] { return !ref; }, 150));
  EXPECT_EQ(Sheep()->scores().Kills(), 0);
  ExpectPutBack();
}

TEST_F(RainbowBeam, ABiteToDeathCutsTheShowShortSparesTheKillerAndTheDeathFollows) {
  game::Enemy* far = Wolf(690, {1, 0, 0, 1});
  ItemBase* beam = Held(ItemType::RainbowBeam);
  eng::Ref<ItemBase> ref(beam);
  TapButton();
  Frames(30);
  game::Enemy* killer = Wolf(-300, {0, 1, 0, 1});
  Sheep()->TakeDamage(killer);
  ASSERT_EQ(Sheep()->health()->number, 0);
  // The hold ends at once: slow-down, flash and restore take well under two seconds.
  EXPECT_TRUE(Until([&] { return !ref; }, 110));
  EXPECT_FALSE(killer->isDead());  // a dead sheep's pulses and flash kill nobody
  EXPECT_FALSE(far->isDead());
  // The screen is given back before the sheep's death takes it for its own darkness.
  EXPECT_EQ(Overlay(), 0);
  EXPECT_FALSE(Shaking());
  EXPECT_TRUE(ColorButtonsOn());
  EXPECT_TRUE(Until([&] { return Stack().front() == game::eGameStateType::GameOver; }, 400));
}

TEST_F(RainbowBeam, APauseMidwayHoldsTheShowAndTheDarknessComesBackAfterIt) {
  Wolf(690, {1, 0, 0, 1});
  ItemBase* beam = Held(ItemType::RainbowBeam);
  TapButton();
  Frames(45);
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([] { return game::TimeManager::Paused(); }, 60));
  Frames(60);
  EXPECT_EQ(Sheep()->inventory().activeItem(), beam);  // held while paused
  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([] { return !game::TimeManager::Paused(); }, 120));
  EXPECT_TRUE(Until([&] { return Overlay() > 0.79f; }, 30));
  EXPECT_EQ(Sheep()->inventory().activeItem(), beam);
  ExpectPutBack();
}

struct RainbowCutShort {
  const char* name;
  void (*cut)(game::EnemySpawner*, game::Player*);
};
class RainbowBeamCutShort : public RainbowBeam, public ::testing::WithParamInterface<RainbowCutShort> {};

TEST_P(RainbowBeamCutShort, TheButtonsComeBackAndTheScreenIsGivenBack) {
  Wolf(690, {1, 0, 0, 1});
  ItemBase* beam = Held(ItemType::RainbowBeam);
  eng::Ref<ItemBase> ref(beam);
  TapButton();
  Frames(45);
  ASSERT_TRUE(Effect()->IsRunning());
  ASSERT_GT(Overlay(), 0.5f);
  GetParam().cut(Spawner(), Sheep());
  Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ColorButtonsOn());
  ExpectPutBack();
}

INSTANTIATE_TEST_SUITE_P(
    Items, RainbowBeamCutShort,
    ::testing::Values(
        // The round's clean-up takes the used item away; the show winds down on its own.
        RainbowCutShort{"RoundCleanUp", [](game::EnemySpawner* s, game::Player*) { s->items().CleanUpItems(); }},
        // A new round or run resets the sheep: the show stops at once.
        RainbowCutShort{"SheepReset", [](game::EnemySpawner*, game::Player* p) { p->Reset(false); }}),
    [](const ::testing::TestParamInfo<RainbowCutShort>& i) { return std::string(i.param.name); });

}  // namespace
