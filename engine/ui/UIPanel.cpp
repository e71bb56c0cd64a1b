/*
 * Walks up the object tree from panel to panel to combine what nested panels contribute: alphas
 * are multiplied, clip rectangles are intersected in screen space. Find accepts a panel on the
 * very object it is given, so each walk resumes at the parent of the panel just visited; starting
 * from the panel's own object would loop forever. Nothing is cached, so a change to an ancestor
 * shows on the next call.
 */
#include "engine/ui/UIPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/OrthoCamera.h"

namespace eng {

void UIPanel::Describe(FieldTable& f) {
  f.Float("alpha", &UIPanel::alpha, kUnitRange);
  f.Int("depth", &UIPanel::depth, {-100000, 100000});
  f.Bool("clipping", &UIPanel::clipping);
  f.Vec2("clipCenter", &UIPanel::clipCenter, kPositionRange);
  f.Vec2("clipSize", &UIPanel::clipSize, {0, 1e5});
}

UIPanel* UIPanel::Find(const GameObject* g) {
  for (; g; g = g->parent())
    if (g->MayHave(BehaviourKind::UIPanel))
      if (auto* p = g->GetBehaviour<UIPanel>()) return p;
  return nullptr;
}

float UIPanel::FinalAlpha() const {
  float a = alpha;
  const GameObject* up = gameObject()->parent();
  for (const UIPanel* p = UIPanel::Find(up); p; p = UIPanel::Find(p->gameObject()->parent())) a *= p->alpha;
  return a;
}

bool UIPanel::ScreenClip(const OrthoCamera& view, Rect& out) const {
  bool any = false;
  for (const UIPanel* p = this; p; p = UIPanel::Find(p->gameObject()->parent())) {
    if (!p->clipping) continue;
    const GameObject* g = p->gameObject();
    const float hx = p->clipSize.x / 2, hy = p->clipSize.y / 2;
    const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    // Inverted extremes, so the first corner sets all four. The result is the corners' bounding
    // box, which is larger than a rotated panel.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 c : corners) {
      const Vec2 w = g->DrawMatrix().Apply(p->clipCenter + c);
      const Vec2 s = view.WorldToScreen({w.x, w.y, 0}).xy();
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    if (any) {
      x0 = std::max(x0, out.x), y0 = std::max(y0, out.y);
      x1 = std::min(x1, out.x + out.w), y1 = std::min(y1, out.y + out.h);
    }
    // Spans 0..100 and 150..200 give a width of 0, still reported as a clip.
    out = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    any = true;
  }
  return any;
}

}  // namespace eng
