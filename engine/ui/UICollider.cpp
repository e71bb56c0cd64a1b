/*
 * Works out a UI object's touch rectangle in its local space, tests screen points against it and
 * ranks overlapping colliders. Contains asks LocalBox for the rectangle and reports a miss when
 * there is none.
 */
#include "engine/ui/UICollider.h"

#include <climits>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIWidget.h"

namespace eng {

void UICollider::Describe(FieldTable& f) {
  f.Vec2("center", &UICollider::center, kPositionRange);
  f.Vec2("size", &UICollider::size, {0, 1e5});
}

bool UICollider::LocalBox(Rect& out) const {
  // One non-zero component is enough to override the widget. With `center.x` 10 and `size.x` 40
  // the box runs from -10 to 30.
  if (size.x != 0 || size.y != 0) {
    out = {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    return true;
  }
  if (const UIWidget* w = gameObject()->GetBehaviour<UIWidget>()) {
    out = w->LocalRect();
    return true;
  }
  return false;
}

bool UICollider::Contains(const Camera& camera, Vec2 screen) const {
  Rect box;
  if (!LocalBox(box)) return false;
  // The point is projected at the object's own depth, then taken into local space, where the box
  // is axis-aligned even if the object is rotated.
  const Vec3 local = gameObject()->InverseTransformPoint(camera.ScreenToWorld(screen, gameObject()->position().z));
  // A box of negative size (a mirrored widget) still covers its area.
  const float x0 = std::min(box.x, box.x + box.w), x1 = std::max(box.x, box.x + box.w);
  const float y0 = std::min(box.y, box.y + box.h), y1 = std::max(box.y, box.y + box.h);
  return local.x >= x0 && local.x <= x1 && local.y >= y0 && local.y <= y1;
}

int UICollider::DrawKey() const {
  int best = INT_MIN;
  gameObject()->Walk(false, [&](GameObject* g) {
    for (auto& b : g->behaviours())
      if (auto* w = FastCast<UIWidget>(b.get()); w && w->enabled()) best = std::max(best, w->DrawOrder());
    return true;
  });
  return best;
}

}  // namespace eng
