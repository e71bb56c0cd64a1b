#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "game/frame/eGameStateType.h"

namespace game {

// Keeps its object only on the screens it belongs to: on creation it stays active only
// when the focused game state is one of the listed kinds.
class UIHideOnCreation : public eng::Behaviour {
 public:
  std::vector<eGameStateType> desiredGameStates;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
};

}  // namespace game
