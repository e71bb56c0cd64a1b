#pragma once

namespace game {

// One row of a randomized wave's colour table.
struct EnabledColor {
  bool enabled = false;
  int idx = 0;  // palette index
};

}  // namespace game
