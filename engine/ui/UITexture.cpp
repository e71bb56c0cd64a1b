/*
 * Draws one textured quad over the widget's rectangle, after passing the frame's texture store to
 * the scene's UIAssets; an unknown texture draws nothing and is logged once per name.
 */
#include "engine/ui/UITexture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/UIAssets.h"

namespace eng {

void UITexture::Describe(FieldTable& f) {
  DescribeWidget(f);
  f.String("textureName", &UITexture::textureName);
  f.Vec2("uvOffset", &UITexture::uvOffset, {-1000, 1000});
  f.Vec2("uvScale", &UITexture::uvScale, {-1000, 1000});
}

void UITexture::Draw(RenderContext& ctx) {
  if (Scene* sc = scene()) UIAssets::Of(*sc).SetTextures(&ctx.textures);
  const Color tint = FinalColor();
  if (tint.a <= 0) return;
  const TextureId tex = ctx.textures.Find(textureName);
  if (!ctx.textures.IsValid(tex)) {
    if (reportedMissing_ != textureName) {
      Log::Error("UITexture:Draw: no texture named '" + textureName + "' for " + gameObject()->Path());
      reportedMissing_ = textureName;
    }
    return;
  }
  Rect storage;
  // The scale is the span of the texture coordinates: offset 0.5 with scale 0.25 covers 0.5..0.75.
  // Clip may return a pointer into storage, which therefore has to outlive this call.
  AddLocalQuad(ctx, tex, LocalRect(), {uvOffset.x, uvOffset.y, uvScale.x, uvScale.y}, tint, Clip(ctx, storage));
}

}  // namespace eng
