#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace game {

// Sends `functionName` to every message receiver on `target` (its own object when unset)
// when its button is clicked. A disabled button on the same object sends nothing.
class UIButtonMessage : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  eng::Ref<eng::GameObject> target;
  std::string functionName;

  static void Describe(eng::FieldTable& f);
  void OnClick() override;
  // Delivers a message to the receivers on `to`; false when none knew it.
  static bool Send(eng::GameObject* to, const std::string& message);
};

}  // namespace game
