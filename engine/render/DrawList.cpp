/*
 * Gathers a frame's triangles into one vertex array, one index array and a list of commands that
 * each cover a contiguous slice of both. An add asks CommandFor for a command, appends its
 * geometry and then raises that command's counts. Only the last command can grow, which keeps the
 * slices contiguous and the submission order intact; a change of texture, blend or clip starts a
 * new one.
 */
#include "engine/render/DrawList.h"

#include <string>

#include "engine/core/Log.h"

namespace eng {

namespace {
bool SameClip(const DrawCommand& c, const Rect* clip) {
  if (!clip) return !c.hasClip;
  return c.hasClip && c.clip.x == clip->x && c.clip.y == clip->y && c.clip.w == clip->w && c.clip.h == clip->h;
}
}  // namespace

// The reference points into commands_, so it is good only until another command is added. The
// caller must raise the counts by exactly what it appends, because the next merge takes
// vertexCount as its base.
DrawCommand& DrawList::CommandFor(TextureId texture, BlendMode blend, const Rect* clip, uint32_t& base) {
  if (!commands_.empty()) {
    DrawCommand& last = commands_.back();
    if (last.texture == texture && last.blend == blend && SameClip(last, clip)) {
      base = last.vertexCount;
      return last;
    }
  }
  DrawCommand& c = commands_.emplace_back();
  c.texture = texture;
  c.blend = blend;
  c.hasClip = clip != nullptr;
  if (clip) c.clip = *clip;
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  base = 0;
  return c;
}

void DrawList::AddQuad(TextureId texture, const Vec2 pos[4], const Vec2 uv[4], Color tint, BlendMode blend,
                       const Rect* clip) {
  uint32_t base = 0;
  DrawCommand& c = CommandFor(texture, blend, clip, base);
  for (int i = 0; i < 4; ++i) vertices_.push_back({pos[i], uv[i], tint});
  const int b = static_cast<int>(base);
  // A second quad merged into the same command gets base 4 and adds 4, 5, 6, 4, 6, 7.
  indices_.insert(indices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  c.vertexCount += 4;
  c.indexCount += 6;
}

void DrawList::AddRect(TextureId texture, const Rect& r, Color tint, BlendMode blend, const Rect* clip) {
  // Texture rows run top to bottom, screen y runs up: the top edge takes v = 0.
  const Vec2 pos[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  AddQuad(texture, pos, uv, tint, blend, clip);
}

void DrawList::AddTriangles(TextureId texture, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                            size_t indexCount, BlendMode blend, const Rect* clip) {
  if (vertexCount == 0 || indexCount < 3) return;
  // Drops a trailing partial triangle: 8 indices become 6.
  indexCount -= indexCount % 3;
  // Checked before CommandFor, so a refused call leaves neither an empty command nor half its
  // geometry behind.
  for (size_t i = 0; i < indexCount; ++i)
    if (indices[i] >= vertexCount) {
      Log::Error("DrawList:AddTriangles: index " + std::to_string(indices[i]) + " is outside the " +
                 std::to_string(vertexCount) + " vertices given; the triangles are not drawn");
      return;
    }
  uint32_t base = 0;
  DrawCommand& c = CommandFor(texture, blend, clip, base);
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  for (size_t i = 0; i < indexCount; ++i) indices_.push_back(static_cast<int>(base + indices[i]));
  c.vertexCount += static_cast<uint32_t>(vertexCount);
  c.indexCount += static_cast<uint32_t>(indexCount);
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

}  // namespace eng
