#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class UILabel;
class UISprite;
}  // namespace eng

namespace game {

// Keeps a sliced backdrop fitted behind a label whose text changes: as wide and tall as
// the printed text plus margins, centred on the text's box.
class LabelBackgroundController : public eng::Behaviour {
 public:
  eng::Ref<eng::UILabel> label;
  eng::Ref<eng::UISprite> background;
  float horizontalMargin = 10;
  float verticalMargin = 0;
  eng::Vec3 positionOffset{0, 0, 0};

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void LateUpdate() override;
  // Widgets lay themselves out late in the frame; the backdrop follows the label's text
  // after the label has measured it.
  int ExecutionOrder() const override { return 900; }

 private:
  void Find();
};

}  // namespace game
