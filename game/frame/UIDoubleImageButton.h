#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {
class UISprite;
}

namespace game {

// A button whose image swaps between normal, hover and pressed, with a second image shown
// only while it is held. The play screen reads its pressed state every frame.
class UIDoubleImageButton : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  eng::Ref<eng::UISprite> target;
  std::string normalSprite, hoverSprite, pressedSprite;
  eng::Ref<eng::UISprite> pressedSecondarySprite;
  bool makePixelPerfectOnChanges = true;
  float alpha = 1;
  bool isPressed = false;

  static void Describe(eng::FieldTable& f);
  void Start() override;
  void OnDisable() override;

  bool IsPressed() const { return isPressed; }
  void SetIsPressed(bool pressed) {
    if (pressed != isPressed) OnPress(pressed);
  }
  float Alpha() const { return alpha; }
  void SetAlpha(float a);

  void OnPress(bool pressed) override;
  void OnHover(bool isOver) override;
  void OnTransit(bool inTransit) override { OnPress(inTransit); }

 private:
  void Show(const std::string& name);
  void FindParts();
};

}  // namespace game
