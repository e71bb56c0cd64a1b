/*
 * Fits a sprite around the focused object's screen rectangle each frame. LateUpdate converts the
 * rectangle that UIFocus::Route stored into a position and size, and Draw paints only if that
 * succeeded.
 */
#include "engine/ui/UIFocusRing.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIFocus.h"

namespace eng {

void UIFocusRing::Describe(FieldTable& f) {
  UISprite::Describe(f);
  f.Float("padding", &UIFocusRing::padding, {0, 200});
}

void UIFocusRing::LateUpdate() {
  UIWidget::LateUpdate();
  // Cleared first, so each early return below leaves the ring hidden.
  showing_ = false;
  Rect r;
  if (!UIFocus::ringVisible() || !UIFocus::FocusedRect(r)) return;
  const Camera* cam = nullptr;
  for (Behaviour* b : scene()->Enabled(BehaviourKind::UICamera))
    if (auto* uc = static_cast<UICamera*>(b); uc->camera() && uc->camera()->DrawsLayer(gameObject()->layer())) cam = uc->camera();
  if (!cam) return;
  const float z = gameObject()->position().z;
  const Vec3 a = cam->ScreenToWorld({r.x, r.y}, z), b = cam->ScreenToWorld({r.x + r.w, r.y + r.h}, z);
  gameObject()->SetPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, z});
  const Vec3 s = gameObject()->lossyScale();
  // World lengths are divided by the scale to get local units, with 1 standing in for zero. A
  // world width of 200 at scale 2 with padding 8 gives 100 + 16 = 116.
  const float sx = s.x != 0 ? std::fabs(s.x) : 1, sy = s.y != 0 ? std::fabs(s.y) : 1;
  size = {std::fabs(b.x - a.x) / sx + 2 * padding, std::fabs(b.y - a.y) / sy + 2 * padding};
  pivot = {0.5f, 0.5f};
  showing_ = true;
}

void UIFocusRing::Draw(RenderContext& ctx) {
  if (showing_) UISprite::Draw(ctx);
}

}  // namespace eng
