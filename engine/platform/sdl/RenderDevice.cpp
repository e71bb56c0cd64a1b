#include "engine/platform/sdl/RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureStore.h"

namespace eng {

namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

SDL_BlendMode ToSdl(BlendMode b) { return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::CreateForWindow(SDL_Window* window, bool vsync) {
  if (!window) {
    Log::Error("RenderDevice:CreateForWindow: no window");
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r) {
    Log::Warning(std::string("RenderDevice:CreateForWindow: no accelerated renderer (") + SDL_GetError() +
                 "); trying any renderer");
    // With no flags SDL may pick any driver, a software one included, and vsync is no longer asked
    // for. The constructor detects the software case by name.
    r = SDL_CreateRenderer(window, -1, 0);
  }
  if (!r) {
    Log::Error(std::string("RenderDevice:CreateForWindow: cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) Log::Info(std::string("RenderDevice: drawing with ") + info.name);
  return std::make_unique<RenderDevice>(r, nullptr);
}

std::unique_ptr<RenderDevice> RenderDevice::CreateSoftware(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("RenderDevice:CreateSoftware: unusable size " + std::to_string(width) + "x" + std::to_string(height));
    return nullptr;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    Log::Error(std::string("RenderDevice:CreateSoftware: cannot create the surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    Log::Error(std::string("RenderDevice:CreateSoftware: cannot create the renderer: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  // The device takes over both the renderer and the surface; its destructor frees them.
  return std::make_unique<RenderDevice>(r, s);
}

// A target surface means CreateSoftware made this device. A window's renderer can be software too,
// so its driver name is checked; Submit needs to know in order to split triangles.
RenderDevice::RenderDevice(SDL_Renderer* renderer, SDL_Surface* target) : renderer_(renderer), target_(target) {
  SDL_RendererInfo info;
  software_ = target_ || (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0);
}

// The order matters: textures belong to the renderer, and a software renderer draws into the
// target surface, so the surface goes last.
RenderDevice::~RenderDevice() {
  ReleaseTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
}

// This is the output size in pixels, which on a high-density display can exceed the window's size
// in points. It is 0 if SDL cannot tell.
int RenderDevice::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int RenderDevice::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void RenderDevice::Clear(Color c) {
  // Submit assumes that no clip is set when it starts.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderClear(renderer_);
}

void RenderDevice::ReleaseTextures() {
  for (auto& [index, t] : textures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  textures_.clear();
}

SDL_Texture* RenderDevice::TextureFor(uint32_t index, uint32_t generation, const TextureStore& store) {
  const TextureId id{index, generation};
  const uint32_t version = store.Version(id);
  if (version == 0) return nullptr;  // stale or empty
  auto known = textures_.find(index);
  if (known != textures_.end() && known->second.texture && known->second.generation == generation &&
      known->second.version == version)
    return known->second.texture;
  const Image* img = store.Get(id);  // the pixels, read back from the cache if let go
  if (!img) return nullptr;
  GpuTexture& t = textures_[index];
  if (t.texture && (t.generation != generation || t.w != img->width || t.h != img->height)) {
    SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
  }
  if (!t.texture) {
    // Textures take their filtering from this hint when made; set it each time in case
    // someone else changed it in between.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
    if (!t.texture) {
      Log::Error("RenderDevice:Submit: cannot make a texture for '" + img->name + "': " + SDL_GetError());
      textures_.erase(index);
      return nullptr;
    }
    t.w = img->width;
    t.h = img->height;
  }
  SDL_UpdateTexture(t.texture, nullptr, img->rgba.data(), img->width * 4);
  t.opaque = true;
  for (size_t i = 3; i < img->rgba.size() && t.opaque; i += 4) t.opaque = img->rgba[i] == 255;
  t.generation = generation;
  t.version = img->version;
  ++stats_.uploads;
  store.ReleasePixels(id);  // the driver has its copy
  return t.texture;
}

void RenderDevice::Submit(const DrawList& list, const TextureStore& store) {
  stats_ = Stats{};
  // GPU copies of textures the store no longer has would otherwise live until their slot is reused.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (store.IsValid(TextureId{it->first, it->second.generation})) {
      ++it;
    } else {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    }
  }
  // Art the frame needs whose pixels are not in memory yet (the first frame's, most of it)
  // is read or drawn side by side first, not one texture after another.
  prepare_.clear();
  for (const DrawCommand& c : list.Commands()) {
    if (c.texture.IsNone()) continue;
    auto known = textures_.find(c.texture.index);
    if (known != textures_.end() && known->second.texture && known->second.generation == c.texture.generation &&
        known->second.version == store.Version(c.texture))
      continue;
    if (!store.HoldsPixels(c.texture)) prepare_.push_back(c.texture);
  }
  if (prepare_.size() > 1) store.Prepare(prepare_);
  const int outH = Height();
  const float flip = static_cast<float>(outH);
  const std::vector<Vertex>& verts = list.Vertices();
  scratch_.resize(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vertex& v = verts[i];
    SDL_Vertex& s = scratch_[i];
    s.position = SDL_FPoint{v.pos.x, flip - v.pos.y};
    s.tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    s.color = SDL_Color{ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
  }
  const int* indices = list.Indices().data();
  bool clipped = false;
  for (const DrawCommand& c : list.Commands()) {
    SDL_Texture* tex = nullptr;
    // In a window, what covers what it is drawn over whole (an opaque texture or none, every
    // corner's alpha full) is drawn without blending: the same pixels, and the driver does
    // not read what lies under them. (The software renderer draws screenshots as it always
    // has.)
    bool solid = !software_ && c.blend == BlendMode::Normal;
    for (uint32_t i = 0; solid && i < c.vertexCount; ++i) solid = scratch_[c.firstVertex + i].color.a == 255;
    if (!c.texture.IsNone()) {
      tex = TextureFor(c.texture.index, c.texture.generation, store);
      if (!tex) continue;  // a removed texture draws nothing rather than a white box
      solid = solid && textures_[c.texture.index].opaque;
      SDL_SetTextureBlendMode(tex, solid ? SDL_BLENDMODE_NONE : ToSdl(c.blend));
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : ToSdl(c.blend));
    }
    if (c.hasClip) {
      // Whole pixels covering the rectangle, flipped to SDL's top-left origin.
      const int x0 = static_cast<int>(std::floor(c.clip.x)), x1 = static_cast<int>(std::ceil(c.clip.x + c.clip.w));
      const int y0 = static_cast<int>(std::floor(c.clip.y)), y1 = static_cast<int>(std::ceil(c.clip.y + c.clip.h));
      const SDL_Rect r{x0, outH - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
      if (r.w == 0 || r.h == 0) continue;  // SDL reads an empty clip as "no clip"
      SDL_RenderSetClipRect(renderer_, &r);
      clipped = true;
    } else if (clipped) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      clipped = false;
    }
    const SDL_Vertex* cv = &scratch_[c.firstVertex];
    const int* ci = indices + c.firstIndex;
    int nv = static_cast<int>(c.vertexCount), ni = static_cast<int>(c.indexCount);
    if (software_) {
      // SDL's software triangle filler overflows on large textured triangles, smearing the
      // texture and reading past its pixels; small pieces draw exactly.
      Subdivide(cv, ci, ni);
      cv = splitVerts_.data();
      ci = splitIndices_.data();
      nv = static_cast<int>(splitVerts_.size());
      ni = static_cast<int>(splitIndices_.size());
    }
    if (software_ && ni == 0) continue;  // every piece was off the output
    stats_.pieces += ni / 3;
    if (SDL_RenderGeometry(renderer_, tex, cv, nv, ci, ni) != 0) {
      Log::Error(std::string("RenderDevice:Submit: SDL_RenderGeometry failed: ") + SDL_GetError());
      continue;
    }
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(c.indexCount / 3);
  }
  if (clipped) SDL_RenderSetClipRect(renderer_, nullptr);
}

namespace {
// Halfway vertex between two corners, with texture position and colour averaged too, so the pieces
// look like the whole. The colour sums are done in int and cannot wrap: 255 and 0 give 127.
SDL_Vertex Mid(const SDL_Vertex& a, const SDL_Vertex& b) {
  SDL_Vertex m;
  m.position = {(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f};
  m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f};
  m.color = {static_cast<Uint8>((a.color.r + b.color.r) / 2), static_cast<Uint8>((a.color.g + b.color.g) / 2),
             static_cast<Uint8>((a.color.b + b.color.b) / 2), static_cast<Uint8>((a.color.a + b.color.a) / 2)};
  return m;
}
// Squared edge length, compared with a squared limit to avoid a square root.
float EdgeSq(const SDL_Vertex& a, const SDL_Vertex& b) {
  const float dx = a.position.x - b.position.x, dy = a.position.y - b.position.y;
  return dx * dx + dy * dy;
}
}  // namespace

// Cuts triangles into pieces with edges of at most 96 pixels, unless a cap is reached, and leaves
// them in splitVerts_ and splitIndices_. Each piece gets three vertices of its own. An explicit
// stack takes the place of recursion, and it is emptied before the next source triangle begins.
void RenderDevice::Subdivide(const SDL_Vertex* verts, const int* indices, int indexCount) {
  constexpr float kMaxEdgeSq = 96.0f * 96.0f;
  // Pieces off the output are dropped at every level, so a huge triangle costs about what
  // the screen it covers does. The caps bound the rest whatever the data: past them a piece
  // draws unsplit (a smear at worst) instead of eating memory.
  constexpr int kMaxDepth = 48;
  constexpr size_t kMaxPieces = size_t{1} << 16;
  splitVerts_.clear();
  splitIndices_.clear();
  struct Tri {
    SDL_Vertex a, b, c;
    int depth;
  };
  const float w = static_cast<float>(Width()), h = static_cast<float>(Height());
  auto offScreen = [w, h](const Tri& t) {
    const float x0 = std::min({t.a.position.x, t.b.position.x, t.c.position.x});
    const float x1 = std::max({t.a.position.x, t.b.position.x, t.c.position.x});
    const float y0 = std::min({t.a.position.y, t.b.position.y, t.c.position.y});
    const float y1 = std::max({t.a.position.y, t.b.position.y, t.c.position.y});
    // This tests the bounding box, so a piece can be kept though it misses the output, but one
    // that touches the output is not dropped.
    return x1 < 0 || y1 < 0 || x0 > w || y0 > h;
  };
  auto finite = [](const SDL_Vertex& v) { return std::isfinite(v.position.x) && std::isfinite(v.position.y); };
  thread_local std::vector<Tri> stack;  // kept between calls: splitting allocates nothing once warm
  stack.clear();
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const Tri whole{verts[indices[i]], verts[indices[i + 1]], verts[indices[i + 2]], 0};
    // Halving an infinite edge leaves it infinite, so such a triangle would be split until a cap
    // stopped it.
    if (!finite(whole.a) || !finite(whole.b) || !finite(whole.c)) continue;  // nowhere to draw it
    stack.push_back(whole);
    while (!stack.empty()) {
      Tri t = stack.back();
      stack.pop_back();
      if (offScreen(t)) continue;
      // Each split halves the edges: a longest edge of 400 goes to 200, 100 and then 50, so three
      // levels and up to 64 pieces.
      const bool small = std::max({EdgeSq(t.a, t.b), EdgeSq(t.b, t.c), EdgeSq(t.c, t.a)}) <= kMaxEdgeSq;
      if (small || t.depth >= kMaxDepth || splitIndices_.size() / 3 >= kMaxPieces) {
        const int base = static_cast<int>(splitVerts_.size());
        splitVerts_.push_back(t.a);
        splitVerts_.push_back(t.b);
        splitVerts_.push_back(t.c);
        splitIndices_.insert(splitIndices_.end(), {base, base + 1, base + 2});
        continue;
      }
      const SDL_Vertex ab = Mid(t.a, t.b), bc = Mid(t.b, t.c), ca = Mid(t.c, t.a);
      const int d = t.depth + 1;
      // Three corner pieces and the middle one cover the triangle exactly and keep its winding.
      stack.push_back({t.a, ab, ca, d});
      stack.push_back({ab, t.b, bc, d});
      stack.push_back({ca, bc, t.c, d});
      stack.push_back({ab, bc, ca, d});
    }
  }
}

void RenderDevice::Present() { SDL_RenderPresent(renderer_); }

bool RenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  // Batched draw calls may still be queued; they have to be carried out before the pixels are
  // read.
  SDL_RenderFlush(renderer_);
  width = Width();
  height = Height();
  // The size is worked out in size_t so that large outputs do not overflow int. The buffer is
  // refilled even when the call then fails.
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  if (width <= 0 || height <= 0) return false;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
    Log::Error(std::string("RenderDevice:ReadPixels: ") + SDL_GetError());
    return false;
  }
  return true;
}

namespace {

// An SDL stream that appends what is written to it to a byte vector: the picture is made
// in memory, then written to the file by us, so a write that fails is known.
SDL_RWops* MemoryWriter(std::vector<uint8_t>& to) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &to;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t num) -> size_t {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* bytes = static_cast<const uint8_t*>(p);
    out->insert(out->end(), bytes, bytes + size * num);
    return num;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

// Every byte reaches the file, or false with why.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? std::strerror(errno) : "nothing more could be written";
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool RenderDevice::SaveScreenshot(const std::string& pngPath) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    Log::Error("RenderDevice:SaveScreenshot: cannot read the screen for '" + pngPath + "'");
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("RenderDevice:SaveScreenshot: ") + SDL_GetError());
    return false;
  }
  std::vector<uint8_t> png;
  SDL_RWops* out = MemoryWriter(png);
  std::string why;
  const bool encoded = out && IMG_SavePNG_RW(s, out, 1) == 0;
  SDL_FreeSurface(s);
  if (!encoded) why = IMG_GetError();
  if (!encoded || !WriteFile(pngPath, png, why)) {
    Log::Error("RenderDevice:SaveScreenshot: cannot write '" + pngPath + "': " + why);
    return false;
  }
  return true;
}

}  // namespace eng
