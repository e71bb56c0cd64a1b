/*
 * Gives the field table the starting hit points' allowed range, 0 to 1000000.
 */
#include "game/combat/Health.h"

namespace game {

void Health::Describe(eng::FieldTable& f) { f.Int("defaultNumber", &Health::defaultNumber, {0, 1000000}); }

}  // namespace game
