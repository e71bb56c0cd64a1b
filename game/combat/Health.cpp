#include "game/combat/Health.h"

namespace game {

void Health::Describe(eng::FieldTable& f) { f.Int("defaultNumber", &Health::defaultNumber); }

}  // namespace game
