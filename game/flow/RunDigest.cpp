#include "game/flow/RunDigest.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/combat/Enemy.h"
#include "game/combat/Health.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PlayCommands.h"
#include "game/frame/TimeManager.h"
#include "game/combat/ItemBase.h"
#include "game/spawning/EnemySpawner.h"

namespace game {

namespace {
// FNV-1a over the values' bytes: floats by their bits, so any difference shows.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 0x100000001b3ull;
    }
  }
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  void Float(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Double(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Color(eng::Color c) {
    Float(c.r);
    Float(c.g);
    Float(c.b);
    Float(c.a);
  }
  void Vec(eng::Vec3 v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
};
}  // namespace

uint64_t RunDigest() {
  Fnv f;
  // Game time since the run began: the menus before it take what time they take.
  f.Double(eng::Time::time() - PlayCommands::RunStartTime());
  f.Int(TimeManager::Paused() ? 1 : 0);
  f.Float(eng::Time::timeScale());
  f.Int(static_cast<int>(GameStateManager::GetFocusedGameStateType()));
  if (Player* p = GameRoot::PlayerMain()) {
    const ScoreKeeper::ScoreState& s = p->scores().state();
    f.Int(p->scores().Score());
    f.Int(s.streakMultiplier);
    f.Int(s.streakCount);
    f.Int(s.bestStreakCount);
    f.Int(s.totalKills);
    f.Int(s.totalPerfectKills);
    f.Int(s.beamsFired);
    f.Int(s.furthestRound);
    f.Int(s.perfectRound ? 1 : 0);
    f.Color(p->TrueColor());
    f.Color(p->SliderColor());
    f.Int(p->health() ? p->health()->number : -1);
    f.Int(p->IsShielded() ? 1 : 0);
    f.Int(p->inventory().activeItem() ? static_cast<int>(p->inventory().activeItem()->itemType()) : -1);
    for (ItemType t : kAllItemTypes) f.Int(p->inventory().GetItemCount(t));
  }
  if (EnemySpawner* s = GameRoot::EnemySpawnerMain()) {
    f.Int(s->RoundNumber());
    f.Int(s->LoopingRoundNumber());
    f.Int(s->killsThisEncounter());
    f.Int(s->items().nonItemKillsSinceLastItem());
    f.Int(s->ActiveEnemyCount());
    f.Int(s->completedLoop() ? 1 : 0);
    f.Int(s->roundsPastEndOfLoop());
    for (const auto& ref : s->living()) {
      const Enemy* e = ref.get();
      if (!e) continue;
      f.Color(e->TrueColor());
      f.Int(e->extraColorIndex);
      f.Int(static_cast<int64_t>(e->extraColors.size()));
      f.Vec(e->gameObject()->position());
      const Health* h = e->gameObject()->GetBehaviour<Health>();
      f.Int(h ? h->number : -1);
    }
    for (const auto& ref : s->items().allItems()) {
      const ItemBase* item = ref.get();
      if (!item) continue;
      f.Int(static_cast<int>(item->itemType()));
      f.Int(item->gathered() ? 1 : 0);
      f.Vec(item->gameObject()->position());
    }
  }
  return f.h;
}

}  // namespace game
