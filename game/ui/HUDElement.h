#pragma once

namespace game {

// The HUD's button groups, named to exempt them from hiding and showing.
enum class HUDElement : int {
  Reset = 0,              // groups with a direct child "ResetButton"
  ColorAndIntensity = 1,  // groups named "ColorButtons"
  Item = 2,               // groups holding an item slot
  Score = 3,              // the score and multiplier block
};

}  // namespace game
