#include "game/combat/EnemyData.h"

namespace game {

void EnemyData::Describe(eng::FieldTable& f) { f.Float("attackRange", &EnemyData::attackRange); }

}  // namespace game
