/*
 * Keeps a list of world positions the object has passed and turns it into a strip of triangles.
 * LateUpdate feeds the frame's time to Step, which ages and drops points and lays new ones. Draw
 * works on a copy of that list, so drawing never changes the trail itself. The order of points_,
 * oldest first, is what both rely on: Step trims from the front, and Draw takes the back as the
 * head.
 */
#include "engine/render/TrailRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureStore.h"

namespace eng {

void TrailRenderer::Describe(FieldTable& f) {
  f.Float("time", &TrailRenderer::time, kSecondsRange);
  f.Float("startWidth", &TrailRenderer::startWidth, {0, 1e4});
  f.Float("endWidth", &TrailRenderer::endWidth, {0, 1e4});
  f.Color("startColor", &TrailRenderer::startColor);
  f.Color("endColor", &TrailRenderer::endColor);
  f.Float("minVertexDistance", &TrailRenderer::minVertexDistance, {0, 1e4});
  f.Bool("emitting", &TrailRenderer::emitting);
  f.Bool("useRealTime", &TrailRenderer::useRealTime);
  f.String("image", &TrailRenderer::image);
  f.Enum("blend", &TrailRenderer::blend, {"Normal", "Additive"});
  f.Int("sortingOrder", &TrailRenderer::sortingOrder, {-100000, 100000});
}

// Switched back on, the ribbon starts afresh instead of streaking from where it was left.
void TrailRenderer::OnEnable() { points_.clear(); }
void TrailRenderer::OnDisable() { points_.clear(); }

void TrailRenderer::Step(float dt) {
  for (Point& p : points_) p.age += dt;
  // Ages fall from front to back, so the expired points form one run at the start. With time 0.5
  // and ages 0.6, 0.5 and 0.3, dead becomes 2 and one point stays.
  size_t dead = 0;
  while (dead < points_.size() && points_[dead].age >= time) ++dead;
  points_.erase(points_.begin(), points_.begin() + static_cast<long>(dead));
  if (!emitting) return;
  const Vec3 here = gameObject()->position();
  // An empty list takes a point at once, whatever the distance, to give the ribbon something to
  // start from.
  if (points_.empty() || (here - points_.back().position).Length() >= minVertexDistance) points_.push_back({here, 0});
}

void TrailRenderer::LateUpdate() { Step(useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void TrailRenderer::Draw(RenderContext& ctx) {
  // The head follows the object between laid points, so the ribbon never lags behind it.
  std::vector<Point> pts = points_;
  if (emitting && !pts.empty()) {
    const Vec3 here = gameObject()->position();
    // A head almost on top of the last point would add a segment with no usable direction.
    if ((here - pts.back().position).Length() > 1e-4f) pts.push_back({here, 0});
  }
  // Two points are needed for a segment and for the division by n - 1 below; a positive time is
  // needed for age / time.
  if (pts.size() < 2 || time <= 0) return;
  const TextureId tex = image.empty() ? TextureId{} : ctx.textures.Find(image);
  const float ppu = ctx.view.PixelsPerUnit();
  std::vector<Vec2> screen(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) screen[i] = ctx.ToScreen(pts[i].position);
  verts_.clear();
  indices_.clear();
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    // The side direction at a point: across the average of its two segments.
    const Vec2 a = screen[i > 0 ? i - 1 : i], b = screen[i + 1 < n ? i + 1 : i];
    Vec2 d = b - a;
    const float len = d.Length();
    // Neighbours that meet on screen give no direction, so the x axis stands in and nothing is
    // divided by zero.
    d = len > 1e-6f ? d * (1 / len) : Vec2{1, 0};
    const Vec2 side{-d.y, d.x};
    const float f = Clamp01(pts[i].age / time);  // 0 at the head, 1 at the tail
    // Widths of 10 and 0 at f = 0.5 give 5 units, so each edge lies 2.5 units from the centre
    // before scaling by ppu.
    const float half = Lerp(startWidth, endWidth, f) * 0.5f * ppu;
    const Color c = Color::Lerp(startColor, endColor, f);
    const float u = static_cast<float>(i) / static_cast<float>(n - 1);
    verts_.push_back({screen[i] + side * half, {u, 0}, c});
    verts_.push_back({screen[i] - side * half, {u, 1}, c});
  }
  // Each point owns two vertices, so a segment joins four: for i = 1, k is 2 and the triangles are
  // 2, 3, 5 and 2, 5, 4.
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const uint32_t k = i * 2;
    indices_.insert(indices_.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
  }
  ctx.list.AddTriangles(tex, verts_.data(), verts_.size(), indices_.data(), indices_.size(), ToBlendMode(blend));
}

}  // namespace eng
