/*
 * Turns an image into a grid of coloured triangles. Draw resolves the texture, has AxisLines make
 * the grid lines of each axis, adds more where a colour sweep needs them, and makes a vertex at
 * each crossing. Resolve also stores the texture's size in texW_ and texH_; without a custom size,
 * LocalSize and both bounds depend on it having run for the current image.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureStore.h"

namespace eng {

namespace {

// One grid line of the sprite's mesh: a local coordinate, its texture coordinate and its
// fraction of the sprite's extent (0 at the left or bottom edge).
struct Line {
  float pos, uv, frac;
};

// Eases from 0 to 1 with a flat slope at both ends, so a fade starts and stops without a visible
// crease. Smooth(0.25) is about 0.16 and Smooth(0.5) is 0.5.
float Smooth(float x) {
  x = Clamp01(x);
  return x * x * (3 - 2 * x);
}

// Adds a line at `frac`, interpolating position and uv inside the segment that holds it.
void InsertAt(std::vector<Line>& lines, float frac) {
  // Lines must be sorted by frac and already hold both edges, which is why 0 and 1 are refused.
  if (frac <= 0 || frac >= 1) return;
  for (size_t i = 1; i < lines.size(); ++i) {
    const Line& a = lines[i - 1];
    const Line& b = lines[i];
    // A second line at the same fraction would only add a strip of no width.
    if (frac == a.frac || frac == b.frac) return;
    if (frac < b.frac) {
      const float t = (frac - a.frac) / (b.frac - a.frac);
      lines.insert(lines.begin() + static_cast<long>(i), Line{Lerp(a.pos, b.pos, t), Lerp(a.uv, b.uv, t), frac});
      return;
    }
  }
}

// Lines along one axis: the two edges, or with slicing the two insets as well. Insets
// that do not fit shrink together so the middle never turns inside out.
void AxisLines(float start, float length, float insetLo, float insetHi, float uvLo, float uvHi, float texPixels,
               bool sliced, std::vector<Line>& out) {
  out.assign(1, {start, uvLo, 0});
  if (sliced && length > 0 && texPixels > 0 && (insetLo > 0 || insetHi > 0)) {
    float lo = insetLo, hi = insetHi;
    const float fit = std::fabs(length);
    // With length 20 and insets 10 and 30, k is 0.5: they become 5 and 15, and both lines meet 5
    // from the start.
    if (lo + hi > fit) {
      const float k = fit / (lo + hi);
      lo *= k;
      hi *= k;
    }
    const float du = uvHi - uvLo;
    // A zero inset adds no line, as it would coincide with the edge.
    if (lo > 0) out.push_back({start + lo, uvLo + du * (insetLo / texPixels), lo / fit});
    if (hi > 0) out.push_back({start + length - hi, uvHi - du * (insetHi / texPixels), 1 - hi / fit});
  }
  out.push_back({start + length, uvHi, 1});
}

}  // namespace

void SpriteRenderer::Describe(FieldTable& f) {
  f.String("image", &SpriteRenderer::image);
  f.Color("color", &SpriteRenderer::color);
  f.Float("opacity", &SpriteRenderer::opacity, kUnitRange);
  f.Bool("flipX", &SpriteRenderer::flipX);
  f.Bool("flipY", &SpriteRenderer::flipY);
  f.Bool("useCustomSize", &SpriteRenderer::useCustomSize);
  f.Vec2("size", &SpriteRenderer::size, {-1e5, 1e5});
  f.Float("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit, {0.01, 1e5});
  f.Vec2("pivot", &SpriteRenderer::pivot, {-10, 10});
  f.Enum("blend", &SpriteRenderer::blend, {"Normal", "Additive"});
  f.Enum("drawMode", &SpriteRenderer::drawMode, {"Simple", "Sliced"});
  f.Vec2("borderMin", &SpriteRenderer::borderMin, {0, 1e4});
  f.Vec2("borderMax", &SpriteRenderer::borderMax, {0, 1e4});
  f.Int("sortingOrder", &SpriteRenderer::sortingOrder, {-100000, 100000});
  f.Custom("material", &SpriteRenderer::material, &Material::Parse);
}

void SpriteRenderer::SetImage(const std::string& name) {
  // The texture lookup waits for Resolve, so the measured size stays that of the old image until
  // then.
  if (name == image) return;
  image = name;
  resolved_ = false;
}

TextureId SpriteRenderer::Resolve(const TextureStore& textures) {
  // The name is compared as well because `image` can be written without SetImage. An id the store
  // no longer calls valid is looked up again.
  if (!resolved_ || resolvedName_ != image || !textures.IsValid(texture_)) {
    texture_ = image.empty() ? TextureId{} : textures.Find(image);
    resolvedName_ = image;
    resolved_ = true;
    const PixelSize px = textures.LogicalSize(texture_);
    texW_ = static_cast<float>(px.w);
    texH_ = static_cast<float>(px.h);
  }
  return texture_;
}

void SpriteRenderer::MakePixelPerfect(const TextureStore& textures) {
  Resolve(textures);
  // Cleared before LocalSize is called, which would otherwise return the old custom size. A 200 x
  // 100 texture at 100 pixels per unit gives 2 x 1.
  useCustomSize = false;
  size = LocalSize();
}

Vec2 SpriteRenderer::LocalSize() const {
  if (useCustomSize) return size;
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  return {texW_ / ppu, texH_ / ppu};
}

Rect SpriteRenderer::LocalBounds() const {
  const Vec2 s = LocalSize();
  // Flipping mirrors the box about the pivot, not its centre. Width 4 with pivot 0.25 spans -1 to
  // 3; with flipX it spans -3 to 1.
  float x = -pivot.x * s.x, y = -pivot.y * s.y;
  if (flipX) x = -(x + s.x);
  if (flipY) y = -(y + s.y);
  return {x, y, s.x, s.y};
}

Rect SpriteRenderer::WorldBounds() const {
  const Rect r = LocalBounds();
  // All four corners are transformed because under rotation any of them can be the outermost.
  const Vec3 c[4] = {gameObject()->TransformPoint({r.x, r.y, 0}), gameObject()->TransformPoint({r.x + r.w, r.y, 0}),
                     gameObject()->TransformPoint({r.x + r.w, r.y + r.h, 0}), gameObject()->TransformPoint({r.x, r.y + r.h, 0})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(RenderContext& ctx) {
  const TextureId tex = Resolve(ctx.textures);
  const Vec2 s = LocalSize();
  const Color tint = color.WithAlpha(color.a * opacity);
  if (s.x <= 0 || s.y <= 0 || tint.a <= 0) return;

  // Lines in unflipped local space; texture rows run top to bottom, so v = 1 at the bottom.
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  const bool sliced = drawMode == DrawMode::Sliced;
  // Kept from sprite to sprite and frame to frame: drawing allocates nothing once warm.
  thread_local std::vector<Line> xs, ys;
  AxisLines(-pivot.x * s.x, s.x, borderMin.x / ppu, borderMax.x / ppu, 0, 1, texW_, sliced, xs);
  AxisLines(-pivot.y * s.y, s.y, borderMin.y / ppu, borderMax.y / ppu, 1, 0, texH_, sliced, ys);

  const Affine2& world = gameObject()->DrawMatrix();
  // Flips are applied to positions only, after texture coordinates are assigned, which is what
  // mirrors the picture.
  auto toScreen = [&](float lx, float ly) {
    if (flipX) lx = -lx;
    if (flipY) ly = -ly;
    return ctx.ToScreen(world.Apply({lx, ly}));
  };

  // The sweep recolours by height: more rows where the colour changes, and columns when
  // the band's edge waves.
  const bool sweep = material.SweepActive();
  float bot = 0, top = 0, soft = 0, sinMag = 0, sinPhase = 0;
  Color previous = tint;
  if (sweep) {
    bot = material.GetFloat("_Bot");
    top = material.GetFloat("_Top");
    // Without a set softness, a fifth of the band: 0.1 for a band from 0.2 to 0.7.
    soft = material.HasFloat("_Softness") ? material.GetFloat("_Softness") : 0.2f * (top - bot);
    if (material.space == Material::Space::ScreenPixels) {
      // Measure along the sprite's own vertical edge on screen.
      const float sb = toScreen(xs.front().pos, ys.front().pos).y;
      const float st = toScreen(xs.front().pos, ys.back().pos).y;
      // Converts screen positions to fractions of the sprite's height. With the bottom edge at 600
      // and the top at 400, span is -200, so 450 and 550 become 0.75 and 0.25; the swap below
      // restores bot <= top.
      const float span = st - sb;
      if (std::fabs(span) < 1e-6f) return;
      bot = (bot - sb) / span;
      top = (top - sb) / span;
      soft /= std::fabs(span);
      if (bot > top) std::swap(bot, top);
    }
    sinMag = material.GetFloat("_SinMagnitude");
    sinPhase = material.GetFloat("_SinPhase");
    // Passes `color`, not `tint`, because opacity is multiplied in on the next line and would
    // otherwise count twice.
    const Color p = material.GetColor("_PreviousColor", color);
    previous = p.WithAlpha(p.a * opacity);
    constexpr int kRows = 8;
    // Colours are set per vertex, so the curve needs rows to follow it. A band from 0.2 to 0.6
    // gets lines at 0.2, 0.25 and so on up to 0.6; those outside the sprite are dropped by
    // InsertAt.
    for (int k = 0; k <= kRows; ++k) InsertAt(ys, bot + (top - bot) * static_cast<float>(k) / kRows);
    if (sinMag != 0) {
      constexpr int kCols = 8;
      for (int k = 1; k < kCols; ++k) InsertAt(xs, static_cast<float>(k) / kCols);
    }
  }
  // Share of `tint` at height t and column u: 1 is all tint, 0 all `previous`. ColorWipe is tint
  // below the band and previous above it; otherwise tint fills the band and fades out towards both
  // edges.
  auto weight = [&](float t, float u) -> float {
    if (!sweep) return 1;
    // One full wave across the sprite's width; adding 1 to the phase gives the same picture.
    const float wave = std::sin(6.2831853f * (u + sinPhase));
    if (material.kind == Material::Kind::ColorWipe) {
      if (t <= bot) return 1;
      if (t >= top) return 0;
      return 1 - Smooth((t - bot) / (top - bot) + sinMag * 0.25f * wave);
    }
    if (t <= bot || t >= top) return 0;
    const float edge = std::clamp(soft, 0.0f, (top - bot) / 2);
    // The wave narrows the band by 0 to `edge` on each side. As `edge` is at most half the band,
    // lo cannot pass hi.
    const float off = std::fabs(sinMag) > 0 ? std::min(std::fabs(sinMag), 1.0f) * 0.5f * edge * (1 + wave) : 0;
    const float lo = bot + off, hi = top - off;
    if (t <= lo || t >= hi) return 0;
    // Limits each ramp to half of what is left, so the two fades meet without overlapping. With lo
    // 0.2, hi 0.6 and e 0.1, height 0.25 gives 0.5.
    const float e = std::min(edge, (hi - lo) / 2);
    if (e <= 0) return 1;
    return Smooth((t - lo) / e) * Smooth((hi - t) / e);
  };

  verts_.clear();
  indices_.clear();
  const uint32_t nx = static_cast<uint32_t>(xs.size()), ny = static_cast<uint32_t>(ys.size());
  // Row by row from the bottom; the index arithmetic below relies on this order.
  for (const Line& y : ys)
    for (const Line& x : xs) {
      const Color c = sweep ? Color::Lerp(previous, tint, weight(y.frac, x.frac)) : tint;
      verts_.push_back({toScreen(x.pos, y.pos), {x.uv, y.uv}, c});
    }
  for (uint32_t j = 0; j + 1 < ny; ++j)
    for (uint32_t i = 0; i + 1 < nx; ++i) {
      // Corners of one cell, split along a-c. With nx = 3, the cell at j = 1, i = 0 uses vertices
      // 3, 4, 7 and 6.
      const uint32_t a = j * nx + i, b = a + 1, c = a + nx + 1, d = a + nx;
      indices_.insert(indices_.end(), {a, b, c, a, c, d});
    }
  ctx.list.AddTriangles(tex, verts_.data(), verts_.size(), indices_.data(), indices_.size(), ToBlendMode(blend));
}

}  // namespace eng
