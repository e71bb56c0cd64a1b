#pragma once
#include <string>

namespace game {

// A behaviour that answers named button messages ("PlayAgain", "Exit", ...): the scene
// binds a button to a message by name, so which handler a button runs is data.
class UIMessageReceiver {
 public:
  virtual ~UIMessageReceiver() = default;
  // True when the message named one of this receiver's handlers.
  virtual bool OnMessage(const std::string& message) = 0;
};

}  // namespace game
