#include "engine/ui/UISprite.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/UIAssets.h"

namespace eng {

void UISprite::Describe(FieldTable& f) {
  DescribeWidget(f);
  f.String("spriteName", &UISprite::spriteName);
  f.Enum("spriteType", &UISprite::spriteType, {"Simple", "Sliced", "Filled"});
  f.Float("borderLeft", &UISprite::borderLeft, {0, 1e4});
  f.Float("borderRight", &UISprite::borderRight, {0, 1e4});
  f.Float("borderBottom", &UISprite::borderBottom, {0, 1e4});
  f.Float("borderTop", &UISprite::borderTop, {0, 1e4});
  f.Float("fillAmount", &UISprite::fillAmount, kUnitRange);
  f.Enum("fillDirection", &UISprite::fillDirection, {"Horizontal", "Vertical"});
  f.Bool("invertFill", &UISprite::invertFill);
}

bool UISprite::MakePixelPerfect() {
  TextureStore* store = scene() ? UIAssets::Of(*scene()).Textures() : nullptr;
  const TextureId id = store ? store->Find(spriteName) : TextureId{};
  // No store and an unknown name both end in an empty size here, so they share the error path and
  // leave the widget's size untouched.
  const PixelSize px = store ? store->LogicalSize(id) : PixelSize{};
  if (px.w <= 0 || px.h <= 0) {
    Log::Error("UISprite:MakePixelPerfect: no image named '" + spriteName + "' for " + gameObject()->Path());
    return false;
  }
  size = {static_cast<float>(px.w), static_cast<float>(px.h)};
  return true;
}

void UISprite::Draw(RenderContext& ctx) {
  if (Scene* sc = scene()) UIAssets::Of(*sc).SetTextures(&ctx.textures);
  const Color tint = FinalColor();
  if (tint.a <= 0) return;
  TextureId tex;
  PixelSize px{1, 1};
  if (!spriteName.empty()) {
    tex = ctx.textures.Find(spriteName);
    px = ctx.textures.LogicalSize(tex);
    if (px.w <= 0 || px.h <= 0) {
      if (reportedMissing_ != spriteName) {
        Log::Error("UISprite:Draw: no image named '" + spriteName + "' for " + gameObject()->Path());
        reportedMissing_ = spriteName;
      }
      return;
    }
  }
  Rect storage;
  const Rect* clip = Clip(ctx, storage);
  const Rect r = LocalRect();

  if (spriteType == Type::Filled) {
    const float f = Clamp01(fillAmount);
    if (f <= 0) return;
    Rect part = r, uv{0, 0, 1, 1};
    if (fillDirection == FillDirection::Horizontal) {
      part.w = r.w * f, uv.w = f;
      if (invertFill) part.x = r.x + r.w - part.w, uv.x = 1 - f;
    } else {
      part.h = r.h * f, uv.h = f;
      if (invertFill) part.y = r.y + r.h - part.h, uv.y = 1 - f;
    }
    AddLocalQuad(ctx, tex, part, uv, tint, clip);
    return;
  }
  const bool sliced = spriteType == Type::Sliced && (borderLeft + borderRight + borderBottom + borderTop) > 0;
  if (!sliced) {
    AddLocalQuad(ctx, tex, r, {0, 0, 1, 1}, tint, clip);
    return;
  }
  // Borders shrink together when the widget is smaller than they are.
  const float sx = (borderLeft + borderRight) > std::abs(r.w) ? std::abs(r.w) / (borderLeft + borderRight) : 1;
  const float sy = (borderBottom + borderTop) > std::abs(r.h) ? std::abs(r.h) / (borderBottom + borderTop) : 1;
  const float xs[4] = {r.x, r.x + borderLeft * sx, r.x + r.w - borderRight * sx, r.x + r.w};
  const float ys[4] = {r.y, r.y + borderBottom * sy, r.y + r.h - borderTop * sy, r.y + r.h};
  const float pw = static_cast<float>(px.w), ph = static_cast<float>(px.h);
  const float us[4] = {0, borderLeft / pw, 1 - borderRight / pw, 1};
  const float vs[4] = {0, borderBottom / ph, 1 - borderTop / ph, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      AddLocalQuad(ctx, tex, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                   {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, tint, clip);
}

}  // namespace eng
