#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/frame/eGameStateType.h"

namespace game {

// Base of every game state: a behaviour on the state machine's object while on the stack.
class GameStateBase : public eng::Behaviour {
 public:
  virtual void OnFocusStart() {}
  virtual void OnFocusUpdate() {}
  virtual void OnFocusEnd() {}
  virtual void OnActiveStart() {}
  virtual void OnActiveUpdate() {}
  virtual void OnActiveEnd() {}
  // A run is played in this state (the play state of every mode and the tutorial's), so
  // the screens below the flow can ask without knowing the states' classes.
  virtual bool IsPlay() const { return false; }

  // The kind this object's own class declares (None when it declares none): a class
  // declares its kind when it is registered, and a derived class never inherits it.
  eGameStateType GetGameStateType() const;
  // Every UI panel under the UI root, inactive ones included, in tree order.
  std::vector<eng::GameObject*> GetScenePanelList() const;
  eng::GameObject* GetScenePanelByName(const std::string& panelName) const;
};

}  // namespace game
