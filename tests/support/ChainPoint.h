#pragma once
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

// The world point worked out from scratch up the parent chain, trigonometry at every level:
// the reference the transform caches are checked against.
inline eng::Vec3 ChainPoint(const eng::GameObject* g, eng::Vec3 p) {
  for (; g; g = g->parent()) {
    const eng::Vec3 ls = g->localScale(), lp = g->localPosition();
    const float r = g->localRotation() * eng::kDegToRad, c = std::cos(r), s = std::sin(r);
    const eng::Vec3 l{p.x * ls.x, p.y * ls.y, p.z * ls.z};
    p = {l.x * c - l.y * s + lp.x, l.x * s + l.y * c + lp.y, l.z + lp.z};
  }
  return p;
}
