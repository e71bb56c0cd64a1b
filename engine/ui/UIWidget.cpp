/*
 * Supplies what the widget kinds share: placement around the pivot, opacity and order combined
 * with the enclosing panel, and quads carried from local units to the screen. The panel is looked
 * up on each use, so moving a widget to another parent needs no notice. The sorting order is a
 * stored copy, refreshed on enable, in LateUpdate and by SetDepth.
 */
#include "engine/ui/UIWidget.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UIPanel.h"

namespace eng {

void UIWidget::DescribeWidget(FieldTable& f) {
  f.Vec2("size", &UIWidget::size, {0, 1e5});
  f.Vec2("pivot", &UIWidget::pivot, {-10, 10});
  f.Int("depth", &UIWidget::depth, {-100000, 100000});
  f.Color("color", &UIWidget::color);
  f.Float("alpha", &UIWidget::alpha, kUnitRange);
}

void UIWidget::SetDepth(int d) {
  depth = d;
  sortingOrder = DrawOrder();
}

UIPanel* UIWidget::panel() const { return UIPanel::Find(gameObject()); }

int UIWidget::DrawOrder() const {
  const UIPanel* p = panel();
  // Panel depth 2 and widget depth 5 give 20005; without a panel the panel part is 0. Neighbouring
  // panels stay apart while their widgets' depths span less than 10000.
  return (p ? p->depth : 0) * 10000 + depth;
}

float UIWidget::FinalAlpha() const {
  const UIPanel* p = panel();
  return color.a * alpha * (p ? p->FinalAlpha() : 1.0f);
}

// Size 100 with pivot 0.5 runs from -50 to 50.
Rect UIWidget::LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

Vec2 UIWidget::ToScreen(const RenderContext& ctx, Vec2 local) const {
  return ctx.ToScreen(gameObject()->DrawMatrix().Apply(local));
}

void UIWidget::OnEnable() { sortingOrder = DrawOrder(); }
void UIWidget::LateUpdate() { sortingOrder = DrawOrder(); }

const Rect* UIWidget::Clip(const RenderContext& ctx, Rect& storage) const {
  const UIPanel* p = panel();
  // The result points into the caller's storage and is valid only as long as that is.
  return p && p->ScreenClip(ctx.view, storage) ? &storage : nullptr;
}

void UIWidget::AddLocalQuad(RenderContext& ctx, TextureId texture, const Rect& r, const Rect& uv, Color tint, const Rect* clip) const {
  if (r.w == 0 || r.h == 0) return;
  // Each corner is transformed by itself, so rotation survives; the order, counter-clockwise from
  // the bottom left, must match the texture corners below.
  const Vec2 pos[4] = {ToScreen(ctx, {r.x, r.y}), ToScreen(ctx, {r.x + r.w, r.y}),
                       ToScreen(ctx, {r.x + r.w, r.y + r.h}), ToScreen(ctx, {r.x, r.y + r.h})};
  // Texture rows run top to bottom, so v is flipped against the local y.
  const Vec2 tex[4] = {{uv.x, 1 - uv.y}, {uv.x + uv.w, 1 - uv.y}, {uv.x + uv.w, 1 - (uv.y + uv.h)},
                       {uv.x, 1 - (uv.y + uv.h)}};
  ctx.list.AddQuad(texture, pos, tex, tint, BlendMode::Normal, clip);
}

}  // namespace eng
