/*
 * Turns presses and drags into a value: the touch position goes through the current UI camera into
 * the object's local space, becomes a fraction of the track, and ends in SetValue, which snaps,
 * stores, redraws and then notifies. Awake has to record the foreground's full size before
 * UpdateVisuals first runs, because that method overwrites the size it scales from. Start shows
 * the initial value without raising onChange.
 */
#include "engine/ui/UISlider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UISprite.h"

namespace eng {

void UISlider::Describe(FieldTable& f) {
  f.Float("value", &UISlider::value, kUnitRange);
  f.Int("numberOfSteps", &UISlider::numberOfSteps, {0, 1000});
  f.Enum("direction", &UISlider::direction, {"Horizontal", "Vertical"});
  f.Behaviour("foreground", &UISlider::foreground, "UIWidget");
  f.Object("thumb", &UISlider::thumb);
}

float UISlider::Snap(float v) const {
  v = Clamp01(v);
  if (numberOfSteps > 1) {
    // N stops have N - 1 gaps: with 5 steps, 0.6 * 4 = 2.4 rounds to 2 and gives 0.5.
    const float n = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * n) / n;
  }
  return v;
}

void UISlider::SetValue(float v) {
  const float snapped = Snap(v);
  if (snapped == value) return;
  value = snapped;
  UpdateVisuals();
  // Iterates over a copy, so a handler may change the list while it runs.
  auto callbacks = onChange;
  for (auto& cb : callbacks)
    if (cb) cb(value);
}

void UISlider::Awake() {
  if (UIWidget* fg = foreground.get()) fullForegroundSize_ = fg->size;
  value = Snap(value);
}

void UISlider::Start() { UpdateVisuals(); }

bool UISlider::Track(Rect& out) const {
  if (auto* c = gameObject()->GetBehaviour<UICollider>(); c && c->LocalBox(out)) return true;
  if (auto* w = gameObject()->GetBehaviour<UIWidget>()) {
    out = w->LocalRect();
    return true;
  }
  return false;
}

void UISlider::SetFromScreen(Vec2 screen) {
  UICamera* uc = UICamera::currentCamera();
  const Camera* cam = uc ? uc->camera() : nullptr;
  Rect track;
  if (!cam || !Track(track)) return;
  const Vec3 local = gameObject()->InverseTransformPoint(cam->ScreenToWorld(screen, gameObject()->position().z));
  // A touch beyond the track gives a fraction outside 0..1, which Snap clamps; a track without
  // length reads as 0.
  const float t = direction == Direction::Horizontal ? (track.w != 0 ? (local.x - track.x) / track.w : 0)
                                                     : (track.h != 0 ? (local.y - track.y) / track.h : 0);
  SetValue(t);
}

void UISlider::OnPress(bool pressed) {
  if (pressed && enabled()) SetFromScreen(UICamera::currentTouchPosition());
}

void UISlider::OnDrag(Vec2) {
  if (enabled()) SetFromScreen(UICamera::currentTouchPosition());
}

void UISlider::UpdateVisuals() {
  if (UIWidget* fg = foreground.get()) {
    auto* sprite = dynamic_cast<UISprite*>(fg);
    // A filled sprite keeps its size and cuts its own image.
    if (sprite && sprite->spriteType == UISprite::Type::Filled) {
      sprite->fillAmount = value;
    } else if (direction == Direction::Horizontal) {
      fg->size.x = fullForegroundSize_.x * value;
    } else {
      fg->size.y = fullForegroundSize_.y * value;
    }
  }
  Rect track;
  if (GameObject* th = thumb.get(); th && Track(track)) {
    const Vec3 local = direction == Direction::Horizontal ? Vec3{track.x + value * track.w, track.y + track.h / 2, 0}
                                                          : Vec3{track.x + track.w / 2, track.y + value * track.h, 0};
    Vec3 world = gameObject()->TransformPoint(local);
    // The thumb keeps its own z, so moving it along the track does not change its depth.
    world.z = th->position().z;
    th->SetPosition(world);
  }
}

}  // namespace eng
