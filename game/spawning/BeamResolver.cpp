#include "game/spawning/BeamResolver.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/combat/Beam.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/Dummy.h"
#include "game/combat/Enemy.h"
#include "game/items/ItemEffectFairy.h"

namespace game {

float BeamResolver::DeathWaitFor(int index, int n, float maxDeathWait) {
  const float spread = std::min(static_cast<float>(n) * 0.2f, 1.0f);
  return spread * maxDeathWait * static_cast<float>(index) / static_cast<float>(std::max(n - 1, 1));
}

BeamResolver::Outcome BeamResolver::Resolve(Beam& beam, const std::vector<eng::Ref<Enemy>>& living,
                                           const std::vector<eng::Ref<Enemy>>& spawned) {
  Outcome out;
  bool anyDummy = false;
  for (auto& e : living)
    if (e && dynamic_cast<Dummy*>(e.get())) anyDummy = true;
  out.streak = !living.empty() && !anyDummy;

  out.color = beam.color();
  bool hitAny = false;
  const auto snapshot = living;
  for (size_t i = 0; i < snapshot.size(); ++i) {
    Enemy* e = snapshot[i].get();
    if (!e || e->IsOffscreen() || e->isJumper) continue;
    const bool hit = beam.alwaysKillMode() || Enemy::GetColorMatchPercent(out.color, e->SpriteColor()) >= 1;
    if (!hit) {
      out.passed.push_back(e);
      continue;
    }
    hitAny = true;
    if (e->HasNextColor())
      e->ShootOffTopColor();
    else
      out.kills.emplace_back(e, i);
  }
  out.hitSomething = hitAny;
  // A wolf a fairy's fireball just took still counts as hit for the streak.
  if (!out.hitSomething && ItemEffectFairy::FairyCount() > 0)
    for (auto& ref : spawned)
      if (Enemy* e = ref.get(); e && e->isDead() && e->targetedByFairy &&
                                Enemy::GetColorMatchPercent(out.color, e->SpriteColor()) >= 1)
        out.hitSomething = true;

  std::stable_sort(out.kills.begin(), out.kills.end(), [](const auto& a, const auto& b) {
    return static_cast<int>(a.first->gameObject()->position().x) < static_cast<int>(b.first->gameObject()->position().x);
  });
  return out;
}

void BeamResolver::ReportMiss(const Outcome& outcome) {
  if (outcome.hitSomething || outcome.passed.empty()) return;
  std::vector<Enemy*> passed = outcome.passed;
  std::stable_sort(passed.begin(), passed.end(),
                   [](const Enemy* a, const Enemy* b) { return a->gameObject()->position().x < b->gameObject()->position().x; });
  CombatEvents::Miss miss{outcome.color, {}};
  for (const Enemy* e : passed) miss.missed.push_back(e->center());
  CombatEvents::Missed(miss);
}

}  // namespace game
