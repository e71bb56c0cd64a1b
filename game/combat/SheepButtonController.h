#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {
class UIImageButton;
}

namespace game {

// The invisible button over the sheep: a press fires the beam, and so may a finger sliding
// onto it (not in practice, where dummies are lined up with care).
class SheepButtonController : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  eng::Ref<eng::UIImageButton> imageButton;
  bool useTransits = true;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void OnPress(bool pressed) override;
  void OnTransit(bool inTransit) override;

  // Whether a tap (or the fire key) on the sheep fires now.
  bool ButtonEnabled() const;
};

}  // namespace game
