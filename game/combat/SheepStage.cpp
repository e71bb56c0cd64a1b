#include "game/combat/SheepStage.h"

namespace game {

namespace {
const SheepStage* gStage = nullptr;
}

const SheepStage* SheepStage::Get() { return gStage; }
void SheepStage::Install(const SheepStage* stage) { gStage = stage; }

}  // namespace game
