#pragma once
#include <functional>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {

class UIWidget;

// A button: tints its target widget (the widget on `tweenTarget`, or on its own object or
// under it) towards the hover, pressed or disabled colour over `duration` seconds of real
// time, and calls `onClick` on a click while it is enabled. The normal colour is the
// target's colour when the button wakes. Disabling it with SetIsEnabled also disables the
// object's collider, so touches pass through.
class UIButton : public Behaviour, public UIEventReceiver {
 public:
  Ref<GameObject> tweenTarget;
  Color hover{0.88f, 0.88f, 0.88f, 1};
  Color pressed{0.7f, 0.7f, 0.7f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  float duration = 0.2f;
  bool isEnabled = true;
  bool focusable = true;    // reachable with keys and the pad (play buttons opt out)
  bool focusFirst = false;  // where the focus starts on its screen
  bool clickSound = true;   // clicks with the scene's button sound (a slider's thumb never does)
  std::vector<std::function<void()>> onClick;

  static void Describe(FieldTable& f);

  void SetIsEnabled(bool on);
  UIWidget* target() const;
  Color defaultColor() const { return defaultColor_; }
  void SetDefaultColor(Color c);

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;
  void OnPress(bool isPressed) override;
  void OnHover(bool over) override;
  bool Focusable() const override { return focusable && isEnabled && enabled(); }
  bool FocusFirst() const override { return focusFirst; }
  void OnTransit(bool inTransit) override;
  void OnClick() override;

 private:
  void TweenTo(Color c);
  bool InsideSlider() const;
  Color defaultColor_{1, 1, 1, 1};
  Color from_, to_;
  float t_ = 1;
  bool hovered_ = false;
};

}  // namespace eng
