#include "engine/ui/UIScrollArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UIPanel.h"

namespace eng {

namespace {
const Camera* UiCamera(const Scene* scene) {
  const UICamera* ui = scene ? scene->FindBehaviour<UICamera>() : nullptr;
  return ui ? ui->camera() : nullptr;
}
}  // namespace

void UIScrollArea::Fit() {
  if (UIPanel* p = gameObject()->GetBehaviour<UIPanel>()) {
    p->clipping = true;
    p->clipCenter = {0, 0};
    p->clipSize = viewSize;
  }
  offset_ = std::clamp(offset_, 0.0f, MaxOffset());
  Place();
}

float UIScrollArea::MaxOffset() const { return std::max(0.0f, contentHeight - viewSize.y); }

bool UIScrollArea::ScrollTo(float to) {
  const float was = offset_;
  offset_ = std::clamp(to, 0.0f, MaxOffset());
  Place();
  return std::fabs(offset_ - was) > 0.01f;
}

void UIScrollArea::Place() {
  if (GameObject* c = content.get()) c->SetLocalPosition({c->localPosition().x, viewSize.y / 2 + offset_, c->localPosition().z});
}

bool UIScrollArea::InView(Vec2 screen) const {
  const Camera* cam = UiCamera(scene());
  if (!cam) return false;
  const Vec3 local = gameObject()->InverseTransformPoint(cam->ScreenToWorld(screen, gameObject()->position().z));
  return std::fabs(local.x) <= viewSize.x / 2 && std::fabs(local.y) <= viewSize.y / 2;
}

float UIScrollArea::UnitsPerPixel() const {
  const Camera* cam = UiCamera(scene());
  if (!cam) return 1;
  const float z = gameObject()->position().z;
  const Vec3 a = gameObject()->InverseTransformPoint(cam->ScreenToWorld({0, 0}, z));
  const Vec3 b = gameObject()->InverseTransformPoint(cam->ScreenToWorld({0, 100}, z));
  return std::fabs(b.y - a.y) / 100;
}

void UIScrollArea::Update() {
  if (!CanScroll()) {
    dragging_ = -2;
    return;
  }
  // A drag that starts inside the view moves the column with the finger, whatever it pressed.
  for (const Touch& t : Input::touches()) {
    if (t.phase == TouchPhase::Began && dragging_ == -2 && InView(t.position)) dragging_ = t.fingerId;
    if (t.fingerId != dragging_) continue;
    if (t.phase == TouchPhase::Moved) ScrollBy(t.deltaPosition.y * UnitsPerPixel());
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) dragging_ = -2;
  }
  if (dragging_ != -2) {
    bool held = false;
    for (const Touch& t : Input::touches()) held = held || t.fingerId == dragging_;
    if (!held) dragging_ = -2;
  }
  if (const float w = Input::wheel(); w != 0) ScrollBy(-w * step);
  const struct {
    int key;
    float by;
  } keys[] = {{KeyUp, -step}, {KeyDown, step}, {KeyPageUp, -(viewSize.y - step)}, {KeyPageDown, viewSize.y - step},
              {KeyHome, -contentHeight}, {KeyEnd, contentHeight}};
  for (const auto& k : keys)
    if (Input::GetKeyDown(k.key) && ScrollBy(k.by)) Input::Consume(k.key);
}

void UIScrollArea::LateUpdate() {
  GameObject* c = content.get();
  if (!c) return;
  // The focused button is shown whole.
  if (GameObject* f = UIFocus::focused()) {
    bool ours = false;
    for (GameObject* g = f; g && !ours; g = g->parent()) ours = g == c;
    if (ours) {
      Rect box{0, 0, 0, 0};
      const UICollider* col = f->GetBehaviour<UICollider>();
      if (!col || !col->LocalBox(box)) box = {0, 0, 0, 0};
      const float a = gameObject()->InverseTransformPoint(f->TransformPoint({box.x, box.y, 0})).y;
      const float b = gameObject()->InverseTransformPoint(f->TransformPoint({box.x, box.y + box.h, 0})).y;
      const float y = (a + b) / 2, half = std::fabs(b - a) / 2;
      if (y + half > viewSize.y / 2) ScrollBy(-(y + half - viewSize.y / 2));
      if (y - half < -viewSize.y / 2) ScrollBy(-viewSize.y / 2 - (y - half));
    }
  }
  // A button partly hidden by the clip takes no touches: only what is seen can be pressed.
  for (UICollider* col : c->GetBehavioursInChildren<UICollider>(true)) {
    Rect box;
    if (!col->LocalBox(box)) continue;
    GameObject* g = col->gameObject();
    const Vec3 lo = gameObject()->InverseTransformPoint(g->TransformPoint({box.x, box.y, 0}));
    const Vec3 hi = gameObject()->InverseTransformPoint(g->TransformPoint({box.x, box.y + box.h, 0}));
    const float top = std::max(lo.y, hi.y), bottom = std::min(lo.y, hi.y);
    col->SetEnabled(top <= viewSize.y / 2 + 0.5f && bottom >= -viewSize.y / 2 - 0.5f);
  }
}

}  // namespace eng
