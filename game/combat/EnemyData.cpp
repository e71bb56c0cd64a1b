/*
 * Registers a wolf's bite range as an authored field with limits.
 */
#include "game/combat/EnemyData.h"

namespace game {

void EnemyData::Describe(eng::FieldTable& f) { f.Float("attackRange", &EnemyData::attackRange, {0, 1e5}); }

}  // namespace game
