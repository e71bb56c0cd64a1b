#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {

class UISprite;

// A button that swaps the image of its target sprite (the one set, or the first at or
// under its object) between normal, hover, pressed and disabled names. Disabling it with
// SetIsEnabled also disables the object's collider.
class UIImageButton : public Behaviour, public UIEventReceiver {
 public:
  Ref<UISprite> target;
  std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;
  bool isEnabled = true;
  bool focusable = true;    // reachable with keys and the pad (play buttons opt out)
  bool focusFirst = false;  // where the focus starts on its screen
  bool pixelPerfect = false;  // resize the sprite to each image's pixel size

  static void Describe(FieldTable& f);

  void SetIsEnabled(bool on);
  bool isPressed() const { return pressed_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnPress(bool pressed) override;
  void OnHover(bool over) override;
  bool Focusable() const override { return focusable && isEnabled && enabled(); }
  bool FocusFirst() const override { return focusFirst; }
  void OnTransit(bool inTransit) override { OnPress(inTransit); }

 private:
  void Show(const std::string& name);
  void Refresh();
  bool hovered_ = false, pressed_ = false;
};

}  // namespace eng
