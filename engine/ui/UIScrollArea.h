#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

// A window onto a column taller than itself. The object's UIPanel clips to `viewSize`
// (centred on the object); `content` hangs from the view's top edge and slides up and down
// under it: a touch or the mouse dragged inside the view, the wheel, the arrow and page keys
// (the pad's up and down arrive as arrows). A key is taken only when it moves the column, so
// at either end it goes on to the focus ring. Buttons of the column take touches only while
// wholly in view, and a button given the focus is brought into view.
class UIScrollArea : public Behaviour {
 public:
  Ref<GameObject> content;
  Vec2 viewSize{100, 100};  // local units
  float contentHeight = 0;  // local units, from the content's top downwards
  float step = 60;          // local units per wheel notch or arrow key

  // Sets up the clip on the object's panel and places the column; call after sizing.
  void Fit();
  float offset() const { return offset_; }
  float MaxOffset() const;
  bool CanScroll() const { return MaxOffset() > 0; }
  // Clamped to the column; false when it did not move.
  bool ScrollTo(float offset);
  bool ScrollBy(float delta) { return ScrollTo(offset_ + delta); }

  // Before the focus ring reads the arrows.
  int ExecutionOrder() const override { return -1950; }
  void Update() override;
  void LateUpdate() override;

 private:
  void Place();
  bool InView(Vec2 screen) const;
  float UnitsPerPixel() const;
  float offset_ = 0;
  int dragging_ = -2;  // the finger dragging the column (-1 the mouse), -2 none
};

}  // namespace eng
