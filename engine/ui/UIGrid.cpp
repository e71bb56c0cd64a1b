#include "engine/ui/UIGrid.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

void UIGrid::Describe(FieldTable& f) {
  f.Enum("arrangement", &UIGrid::arrangement, {"Horizontal", "Vertical"});
  f.Float("cellWidth", &UIGrid::cellWidth, {0, 1e4});
  f.Float("cellHeight", &UIGrid::cellHeight, {0, 1e4});
  f.Int("maxPerLine", &UIGrid::maxPerLine, kCountRange);
  f.Bool("sorted", &UIGrid::sorted);
  f.Bool("hideInactive", &UIGrid::hideInactive);
  f.Bool("repositionNow", &UIGrid::repositionNow);
}

void UIGrid::Reposition() {
  repositionNow = false;
  std::vector<GameObject*> items;
  for (GameObject* c : gameObject()->children())
    if (!c->IsDestroyed() && (!hideInactive || c->activeSelf())) items.push_back(c);
  if (sorted)
    std::stable_sort(items.begin(), items.end(), [](GameObject* a, GameObject* b) { return a->name() < b->name(); });
  int x = 0, y = 0;
  for (GameObject* c : items) {
    const float z = c->localPosition().z;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    c->SetLocalPosition(arrangement == Arrangement::Horizontal ? Vec3{cellWidth * fx, -cellHeight * fy, z}
                                                               : Vec3{cellWidth * fy, -cellHeight * fx, z});
    if (++x >= maxPerLine && maxPerLine > 0) {
      x = 0;
      ++y;
    }
  }
}

void UIGrid::Start() { Reposition(); }

void UIGrid::Update() {
  if (repositionNow) Reposition();
}

}  // namespace eng
