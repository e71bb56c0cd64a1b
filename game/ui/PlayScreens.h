#pragma once

namespace game {

// Gives the rules their play screen (combat/CombatScreens.h): the HUD, the pause menu and
// the floating score texts, all of which live above them.
void InstallPlayScreens();

}  // namespace game
