// A bot run that is handed each kind of item in turn: the bot gathers it from the grass and
// fires it from the item button by the same touches a person makes, and the run shows the
// item's main path and its end. Having used all of them sets every item bit of the record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/combat/ItemBase.h"
#include "game/items/ItemEffectEntanglingRoots.h"
#include "game/items/ItemEffectFairy.h"
#include "game/items/ItemEffectRainbowBeam.h"
#include "game/services/Achievements.h"
#include "game/spawning/EnemySpawner.h"
#include "game/frame/FadeController.h"
#include "tests/support/Until.h"

namespace {

using game::ItemType;

game::Player* Sheep() { return game::GameRoot::PlayerMain(); }
game::EnemySpawner* Spawner() { return game::GameRoot::EnemySpawnerMain(); }

// What one kind shows while it acts, and what says it is over.
struct Forced {
  ItemType kind;
  std::function<bool()> acting;
  std::function<bool()> ended;
  int endWithin;  // frames after the use
};

bool AnyWolf(const std::function<bool(const game::Enemy&)>& test) {
  for (const auto& w : Spawner()->living())
    if (w && test(*w)) return true;
  return false;
}

struct ForcedItems : ::testing::Test {
  app::Session session;
  std::vector<eng::Ref<game::Enemy>> dead;  // every wolf placed, to read how it died

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.seed = 13;
    session.mode = app::StartMode::Challenge;
    session.autoplay = true;
    session.draw = false;
    std::string error;
    ASSERT_TRUE(session.Start(eng::BackendConfig{}, error)) << error;
    eng::Settings::DeleteKey(game::Achievements::cppUsedItems);
    ASSERT_TRUE(Until([] { return game::GameRoot::IsRealGameFocused() && Spawner(); }, 600));
    // The script places the wolves; no round may end under it.
    Spawner()->ShutDown();
  }
  void TearDown() override {
    eng::Settings::DeleteKey(game::Achievements::cppUsedItems);
    session.Stop();
  }
  bool Until(const std::function<bool()>& done, int limit, const std::function<void()>& each = {}) {
    return FramesUntil([this] { return session.Frame(); }, done, limit, each);
  }
  // Keeps ten standing wolves of five colours in view, all within the fairy's reach, and no
  // item dropping but the script's.
  void TopUp() {
    game::EnemySpawner* s = Spawner();
    if (s->minKillToSpawnItem != 1 << 20) {
      s->minKillToSpawnItem = s->maxKillToSpawnItem = 1 << 20;
      s->items().ResetItemCounters();
    }
    static const eng::Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    for (int i = static_cast<int>(s->living().size()); i < 10; ++i) {
      game::Enemy* e = s->CreateEnemy(s->wolfTemplate.get(), {-300.0f + 60 * static_cast<float>(i), -230, 0});
      if (!e) return;
      e->SetTrueColor(colors[i % 5]);
      e->minSpeed = e->maxSpeed = 0;  // never reaches the sheep
      e->BeginMove(false);
      dead.emplace_back(e);
    }
  }
  bool KilledBy(game::Enemy::eDeathType type) {
    for (auto& w : dead)
      if (w && w->isDead() && w->GetDeathType() == type) return true;
    return false;
  }
};

TEST_F(ForcedItems, TheBotUsesEachKindInTurnEachActsAndEndsAndEveryItemBitIsSet) {
  auto* rainbow = Sheep()->rainbowBeamEffect.get();
  auto* roots = Sheep()->entanglingRootsEffect.get();
  auto overlay = [] { return game::FadeController::Main()->currentOpacity(); };
  eng::Ref<game::ItemBase> item;  // the kind in hand
  const Forced cases[] = {
      {ItemType::Entangling, [] { return AnyWolf([](const game::Enemy& e) { return e.entangled(); }); },
       [&] { return !roots->IsRunning() && !item && !AnyWolf([](const game::Enemy& e) { return e.entangled(); }); }, 600},
      {ItemType::RainbowBeam, [&] { return rainbow->IsRunning() && overlay() > 0.5f && KilledBy(game::Enemy::eDeathType::Normal); },
       [&] { return !rainbow->running() && !item && overlay() == 0 && !Sheep()->inventory().activeItem(); }, 600},
      {ItemType::Lightning, [&] { return KilledBy(game::Enemy::eDeathType::Lightning); },
       [&] { return !item; }, 200},
      {ItemType::Fairy,
       [] { return game::ItemEffectFairy::FairyCount() == 1 && AnyWolf([](const game::Enemy& e) { return bool(e.targetedByFairy); }); },
       // six casts four seconds apart, with searches that find no wolf in reach between
       [&] { return !item && game::ItemEffectFairy::FairyCount() == 0; }, 3600},
      // The rest only need to be used for the record.
      {ItemType::Shield, [] { return Sheep()->IsShielded(); }, [] { return true; }, 1},
      {ItemType::Pocketwatch, [] { return true; }, [] { return !Sheep()->inventory().activeItem(); }, 900},
      {ItemType::GustOfWind, [] { return true; }, [] { return !Sheep()->inventory().activeItem(); }, 600},
      {ItemType::MagicWand, [] { return true; }, [] { return true; }, 1},
  };
  for (const Forced& c : cases) {
    SCOPED_TRACE(game::ItemTypeName(c.kind));
    dead.assign(Spawner()->living().begin(), Spawner()->living().end());
    TopUp();
    item = eng::Ref<game::ItemBase>(Spawner()->items().SpawnItem(c.kind, nullptr));
    ASSERT_TRUE(item);
    // The bot sees it land, taps it, waits for the button and fires it when worth it.
    bool used = false;
    ASSERT_TRUE(Until([&] { return used; }, 900, [&] {
      const int usedBits = eng::Settings::GetInt(game::Achievements::cppUsedItems, 0);
      used = used || (item && item->WasUsed()) || (usedBits & (1 << static_cast<int>(c.kind)));
      TopUp();
    }));
    EXPECT_TRUE(Until(c.acting, 300, [&] { TopUp(); }));
    EXPECT_TRUE(Until(c.ended, c.endWithin, [&] { TopUp(); }));
    ASSERT_TRUE(Sheep()->health()->number > 0);
  }
  EXPECT_TRUE(game::Achievements::HasUsedAllItems());
  const int bits = eng::Settings::GetInt(game::Achievements::cppUsedItems, 0);
  for (int b = 1; b <= 7; ++b) EXPECT_TRUE(bits & (1 << b)) << b;
}

}  // namespace
