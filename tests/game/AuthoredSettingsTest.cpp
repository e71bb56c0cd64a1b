// The large behaviours keep what their data files author in one settings struct, and the
// rest private: a field their table lists outside that struct is run-time state let out
// into the data files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "game/combat/Enemy.h"
#include "game/combat/Player.h"
#include "game/items/ItemEffectRainbowBeam.h"
#include "game/spawning/EnemySpawner.h"
#include "game/ui/HUDController.h"
#include "game/ui/HowToPlayController.h"

using namespace game;

namespace {

// The fields B's table reaches outside its settings S, leaving out those `inherited`
// lists (a base class's own authored fields).
template <class B, class S>
std::vector<std::string> FieldsOutsideSettings(void (*inherited)(eng::FieldTable&), int& own) {
  eng::FieldTable base, table;
  if (inherited) inherited(base);
  B::Describe(table);
  B behaviour;
  const char* lo = reinterpret_cast<const char*>(static_cast<const S*>(&behaviour));
  const char* hi = lo + sizeof(S);
  std::vector<std::string> outside;
  own = 0;
  for (const eng::FieldDesc& d : table.fields()) {
    if (base.Find(d.name)) continue;
    ++own;
    const char* at = static_cast<const char*>(d.access(&behaviour));
    if (at < lo || at >= hi) outside.push_back(d.name);
  }
  return outside;
}

}  // namespace

TEST(AuthoredSettings, EachDataFileReachesItsBehavioursSettingsAndNoRunState) {
  struct Case {
    const char* behaviour;
    std::function<std::vector<std::string>(int&)> outside;
  } cases[] = {
      {"Player", [](int& n) { return FieldsOutsideSettings<Player, PlayerSettings>(&Entity::Describe, n); }},
      {"Enemy", [](int& n) { return FieldsOutsideSettings<Enemy, EnemySettings>(&Entity::Describe, n); }},
      {"HUDController", [](int& n) { return FieldsOutsideSettings<HUDController, HUDControllerSettings>(nullptr, n); }},
      {"EnemySpawner", [](int& n) { return FieldsOutsideSettings<EnemySpawner, EnemySpawnerSettings>(nullptr, n); }},
      {"ItemEffectRainbowBeam",
       [](int& n) { return FieldsOutsideSettings<ItemEffectRainbowBeam, ItemEffectRainbowBeamSettings>(nullptr, n); }},
      {"HowToPlayController",
       [](int& n) { return FieldsOutsideSettings<HowToPlayController, HowToPlayControllerSettings>(nullptr, n); }},
  };
  for (const Case& c : cases) {
    int own = 0;
    EXPECT_EQ(c.outside(own), std::vector<std::string>{}) << c.behaviour;
    EXPECT_GT(own, 0) << c.behaviour;
  }
}
