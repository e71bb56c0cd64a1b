#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/TextureId.h"

namespace eng {

class DiskCache;

struct PixelSize {
  int w = 0, h = 0;
  constexpr bool operator==(const PixelSize&) const = default;
};

// A CPU image: rows top to bottom, 4 bytes per pixel in the order R, G, B, A (straight alpha).
struct Image {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint32_t version = 1;  // bumped on every change so a backend knows to upload again
  float scale = 1;       // pixels per authored unit: art is rasterised sharper on big screens
};

// Images by name. The store owns the pixels; backends keep their own GPU copies keyed by
// TextureId and refresh them when Version() moves.
//
// Art kept in a disk cache is known by its size alone until its pixels are first wanted
// (Get): most of it is not drawn at start-up, and a run that draws nothing never reads it.
// Once a backend has its copy it may let the pixels go (ReleasePixels); Get reads them back,
// the same bytes, should the backend need them again.
class TextureStore {
 public:
  TextureStore();

  // Makes or replaces the image `name` (replacing keeps its id). `rgba` holds w*h*4 bytes;
  // nullptr gives a transparent image. Returns TextureId{} on bad sizes.
  TextureId CreateFromPixels(const std::string& name, int w, int h, const uint8_t* rgba);
  // Rasterises an SVG at `pixelsPerUnit` pixels per SVG user unit (1 = its natural size).
  TextureId LoadSvg(const std::string& name, const std::string& path, float pixelsPerUnit = 1.0f);
  // Rasterises an SVG to fit w x h; either may be 0 to keep the aspect ratio.
  TextureId LoadSvgSized(const std::string& name, const std::string& path, int w, int h);
  // Every .svg directly in `dir`, named by file name without extension, in name order.
  // Returns how many loaded; each failure is logged and the rest still load. With a cache,
  // art rasterised at this scale on an earlier run is read back instead, and new art kept.
  int LoadFolder(const std::string& dir, float pixelsPerUnit = 1.0f, const DiskCache* cache = nullptr);

  // Copies a w x h block of RGBA pixels into the image at (x, y), from the top left.
  bool UpdatePixels(TextureId id, int x, int y, int w, int h, const uint8_t* rgba);
  // Grows or shrinks the image keeping the pixels that still fit; new area is transparent.
  bool Resize(TextureId id, int w, int h);
  void Remove(TextureId id);

  TextureId Find(const std::string& name) const;
  bool IsValid(TextureId id) const;
  // The image with its pixels (read from the cache first if they are not in memory); nullptr
  // for a stale or empty id. The pointer and its pixels last until the image changes or
  // ReleasePixels is called for it.
  const Image* Get(TextureId id) const;
  // The pixels of all of these that are not in memory, read or drawn side by side: what a
  // backend asks before a frame that needs art not yet drawn (the first one).
  void Prepare(const std::vector<TextureId>& ids) const;
  // The backend holds its own copy: art that can be read back from the cache lets go of its
  // pixels; any other image keeps them.
  void ReleasePixels(TextureId id) const;
  // The same, also for art with no cache to read its pixels back from: they are drawn again
  // from the file's text should they be wanted (a backend that keeps its own copy for good,
  // as the page's WebGL does, so the heap holds no second one).
  void ReleasePixelsRedrawable(TextureId id) const;
  // Whether the image's pixels are in memory now.
  bool HoldsPixels(TextureId id) const;
  // What art whose pixels are not in memory is drawn from, for a backend that draws it
  // straight into its own copy (the page: onto a canvas, from there into WebGL) with no
  // pixels here at all. Empty while pixels are in memory (they are the image then) and for
  // an image that is no such art.
  struct ArtText {
    const std::string* svg = nullptr;  // the file's text; valid until the image changes
    float pixelsPerUnit = 1;
  };
  ArtText DrawnFrom(TextureId id) const;
  PixelSize Size(TextureId id) const;     // {0, 0} for a stale or empty id
  // The size as authored (the SVG's own units), whatever resolution it was rasterised at:
  // what layout and borders are measured in.
  PixelSize LogicalSize(TextureId id) const;
  uint32_t Version(TextureId id) const;   // 0 for a stale or empty id
  size_t Count() const { return byName_.size(); }

 private:
  struct ArtSource;  // where released pixels come back from
  struct Slot {
    uint32_t generation = 1;
    bool used = false;
    mutable Image image;  // pixels empty while they are only in the cache
    mutable std::shared_ptr<const ArtSource> source;
  };
  Slot* SlotOf(TextureId id);
  const Slot* SlotOf(TextureId id) const;
  TextureId Store(const std::string& name, Image&& image, std::shared_ptr<const ArtSource> source = nullptr);
  // The pixels of a slot whose pixels are only in the cache, in memory again.
  void BringBack(const Slot& slot) const;
  // The same, saying what went wrong instead of logging it (safe on any thread, one slot each).
  std::string FillPixels(const Slot& slot) const;
  // Before pixels are edited in place: in memory, and from now on the only copy.
  void Own(Slot& slot);
  TextureId LoadSvgImpl(const std::string& name, const std::string& path, float pixelsPerUnit, int w, int h);

  std::vector<Slot> slots_;  // slot 0 is never used: index 0 means "no texture"
  std::vector<uint32_t> free_;
  std::unordered_map<std::string, uint32_t> byName_;
};

}  // namespace eng
