#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {
class UISprite;
}

namespace game {

struct ColorPair;

// The colour-sum readout: a target colour and the component colours that add up to it,
// laid out for two or for three components.
class ColorSumController : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::UISprite>> inputColors;  // the component swatches, at least three
  eng::Ref<eng::UISprite> colorSum;                  // the target swatch
  eng::Ref<eng::GameObject> threeColorRoot, twoColorRoot, commonRoot;

  static void Describe(eng::FieldTable& f);
  void SetTargetColor(const ColorPair& colorPair);
};

}  // namespace game
