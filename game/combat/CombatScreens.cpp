#include "game/combat/CombatScreens.h"

namespace game {

namespace {
const CombatScreens* gScreens = nullptr;
}

const CombatScreens* CombatScreens::Get() { return gScreens; }
void CombatScreens::Install(const CombatScreens* screens) { gScreens = screens; }

}  // namespace game
