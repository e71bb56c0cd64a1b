#pragma once
#include <string>

#include "engine/core/Math.h"

namespace game {

// One palette entry: the colour the rules work with, and the colour it is drawn in.
struct ColorPair {
  eng::Color input{0, 0, 0, 0};
  bool separateRender = false;
  eng::Color render{0, 0, 0, 0};  // used only when separateRender is set
  std::string name = "<UnknownColor>";

  eng::Color RenderColor() const { return separateRender ? render : input; }
};

}  // namespace game
