#pragma once
#include <functional>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {

class UIWidget;

// A value from 0 to 1 set by dragging along the slider's track (its collider's box, or the
// widget on its object). With `numberOfSteps` of 2 or more the value snaps to that many
// evenly spaced stops. The foreground widget fills up to the value (a filled sprite by its
// fill amount, any other widget by its width or height) and the thumb sits at the value.
// `onChange` hears every change of the value, from a touch or from code.
class UISlider : public Behaviour, public UIEventReceiver {
 public:
  enum class Direction { Horizontal, Vertical };

  float value = 1;
  int numberOfSteps = 0;
  Direction direction = Direction::Horizontal;
  Ref<UIWidget> foreground;
  Ref<GameObject> thumb;
  std::vector<std::function<void(float)>> onChange;

  static void Describe(FieldTable& f);

  // Snaps and clamps; raises onChange only when the stored value changes.
  void SetValue(float v);
  float Snap(float v) const;

  void Awake() override;
  void Start() override;
  void OnPress(bool pressed) override;
  void OnDrag(Vec2 delta) override;

 private:
  bool Track(Rect& out) const;
  void SetFromScreen(Vec2 screen);
  void UpdateVisuals();
  Vec2 fullForegroundSize_{};
};

}  // namespace eng
