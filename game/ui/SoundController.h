#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {
class UISprite;
}

namespace game {

// The sound on/off toggle: mutes everything and remembers the choice as "Muted".
class SoundController : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  eng::Ref<eng::UISprite> on;
  eng::Ref<eng::UISprite> off;

  static void Describe(eng::FieldTable& f);
  void Start() override;
  void OnClick() override;
  bool Focusable() const override { return enabled(); }
  void UpdateFaces();
};

}  // namespace game
