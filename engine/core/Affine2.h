#pragma once
#include "engine/core/Math.h"

namespace eng {

// A 2D affine map applied as a scale, then x' = xx x + xy y + tx, y' = yx x + yy y + ty.
// The scale is kept apart so an object at the top of the tree rounds exactly as a walk up
// its parents does.
struct Affine2 {
  float sx = 1, sy = 1;
  float xx = 1, xy = 0, yx = 0, yy = 1;
  float tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const {
    const float x = p.x * sx, y = p.y * sy;
    return {xx * x + xy * y + tx, yx * x + yy * y + ty};
  }
};

}  // namespace eng
