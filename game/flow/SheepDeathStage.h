#pragma once

namespace game {

// Gives the sheep its stage (combat/SheepStage.h): the darkness of the death, its music and
// the game-over screen, and the tutorial's end, all of which live above the sheep.
void InstallSheepDeathStage();

}  // namespace game
