#include "game/combat/WolfTuning.h"

#include "game/frame/Tweakables.h"

namespace game {

const WolfTuning* WolfTuning::Instance() { return dynamic_cast<const WolfTuning*>(Tweakables::Instance()); }

}  // namespace game
