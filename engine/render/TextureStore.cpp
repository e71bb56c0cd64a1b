#include "engine/render/TextureStore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/ArtRaster.h"
#include "engine/store/DiskCache.h"

namespace eng {

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is not bad(), so an empty file succeeds with empty text.
  return !in.bad();
}

// Transparent pixels keep whatever colour the rasteriser left (black); linear filtering
// would blend that into the edges as a dark fringe. Give each one the average colour of
// its visible neighbours instead.
[[maybe_unused]] void BleedEdges(Image& img) {
  const int w = img.width, h = img.height;
  // Neighbours are read from this copy, so a colour filled in here is not picked up by the next
  // pixel: just the ring of clear pixels touching visible ones changes. Alpha stays 0, so the
  // picture looks the same unfiltered.
  std::vector<uint8_t> src = img.rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
      if (p[3] != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const uint8_t* q = &src[(static_cast<size_t>(ny) * w + nx) * 4];
          if (q[3] == 0) continue;
          r += q[0];
          g += q[1];
          b += q[2];
          ++n;
        }
      }
      if (n) {
        p[0] = static_cast<uint8_t>(r / n);
        p[1] = static_cast<uint8_t>(g / n);
        p[2] = static_cast<uint8_t>(b / n);
      }
    }
  }
}


}  // namespace

// Slot 0 is taken up front, so the first image stored gets index 1 and index 0 keeps meaning no
// texture.
TextureStore::TextureStore() { slots_.resize(1); }

// Gives nullptr for index 0, an index past the end, a free slot or an old generation. The pointer
// goes into slots_, so it must not be held across a Store that may add a slot.
TextureStore::Slot* TextureStore::SlotOf(TextureId id) {
  if (id.index == 0 || id.index >= slots_.size()) return nullptr;
  Slot& s = slots_[id.index];
  return (s.used && s.generation == id.generation) ? &s : nullptr;
}

const TextureStore::Slot* TextureStore::SlotOf(TextureId id) const {
  // The cast only reuses the checks above, which change nothing.
  return const_cast<TextureStore*>(this)->SlotOf(id);
}

TextureId TextureStore::Store(const std::string& name, Image&& image, std::shared_ptr<const ArtSource> source) {
  image.name = name;
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    Slot& s = slots_[it->second];
    // A replaced image keeps its slot and generation, so ids already handed out show the new
    // pixels; the higher version is what tells a backend to upload them again.
    image.version = s.image.version + 1;
    s.image = std::move(image);
    s.source = std::move(source);
    return {it->second, s.generation};
  }
  uint32_t index;
  // A reused slot had its generation raised by Remove, so ids of its former image do not match the
  // new one.
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.used = true;
  s.image = std::move(image);
  s.source = std::move(source);
  byName_[name] = index;
  return {index, s.generation};
}

TextureId TextureStore::CreateFromPixels(const std::string& name, int w, int h, const uint8_t* rgba) {
  // The limit also bounds the allocation below: 16384 x 16384 x 4 is 1 GiB. The size_t cast there
  // keeps the product out of int, which it would reach past at 2^31.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    Log::Error("TextureStore:CreateFromPixels: '" + name + "' has an unusable size " + std::to_string(w) + "x" +
               std::to_string(h));
    return {};
  }
  Image img;
  img.width = w;
  img.height = h;
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  if (rgba)
    img.rgba.assign(rgba, rgba + bytes);
  else
    img.rgba.assign(bytes, 0);
  return Store(name, std::move(img));
}

TextureId TextureStore::LoadSvg(const std::string& name, const std::string& path, float pixelsPerUnit) {
  // Written as !(x > 0) so that NaN is refused too; isfinite then refuses infinity.
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    Log::Error("TextureStore:LoadSvg: '" + path + "': pixels per unit must be positive, not " +
               std::to_string(pixelsPerUnit));
    return {};
  }
  return LoadSvgImpl(name, path, pixelsPerUnit, 0, 0);
}

TextureId TextureStore::LoadSvgSized(const std::string& name, const std::string& path, int w, int h) {
  if (w < 0 || h < 0 || (w == 0 && h == 0)) {
    Log::Error("TextureStore:LoadSvgSized: '" + path + "': the size " + std::to_string(w) + "x" + std::to_string(h) +
               " names no pixels");
    return {};
  }
  return LoadSvgImpl(name, path, 1.0f, w, h);
}

namespace {

// Reads and rasterises one SVG into `img` without touching any store: safe on any thread.
// On failure returns false with `error` saying why (after `where`).
bool RasteriseFile(const std::string& path, float pixelsPerUnit, int w, int h, const std::string* preread, Image& img,
                   std::string& error) {
  std::string data;
  // With preread the file is not opened: LoadFolder has already read the text to make its key, and
  // BringBack must redraw the text it kept even if the file has since changed.
  if (preread) {
    data = *preread;
  } else if (!ReadFile(path, data)) {
    error = "cannot be read";
    return false;
  }
  ArtPixels art;
  if (!DrawArt(data, pixelsPerUnit, w, h, art, error)) return false;
  img.width = art.width;
  img.height = art.height;
  img.scale = art.scale;
  img.rgba = std::move(art.rgba);
  bool visible = false;
  // Alpha is each fourth byte, starting at index 3; the scan stops at the first pixel that is not
  // fully clear.
  for (size_t i = 3; i < img.rgba.size() && !visible; i += 4) visible = img.rgba[i] != 0;
  // nanosvg accepts truncated or shape-less files and hands back an empty canvas; an
  // invisible sprite would only be noticed much later, so treat it as a failure here.
  if (img.width <= 0 || img.height <= 0) {
    error = "rasterised to an empty image (no width or height)";
    return false;
  }
  if (!visible) {
    error = "rasterised to a fully transparent " + std::to_string(img.width) + "x" + std::to_string(img.height) +
            " image; the file is broken or draws nothing";
    return false;
  }
#ifndef __EMSCRIPTEN__  // the page's renderer premultiplies every texture: no colour of a clear pixel shows
  BleedEdges(img);
#endif
  return true;
}

// The pixel size the rasteriser gives an SVG at `pixelsPerUnit`, read from the root
// element's width and height without drawing: false when they are not plain whole numbers
// of pixels (then only drawing it tells). Mirrors DrawArt: drawn at its natural size
// (rounded up), then again at that size scaled and rounded, fitted inside it.
bool PredictSize(const std::string& svg, float pixelsPerUnit, int& outW, int& outH) {
  const size_t open = svg.find("<svg");
  if (open == std::string::npos) return false;
  const size_t close = svg.find('>', open);
  if (close == std::string::npos) return false;
  const std::string_view tag(svg.data() + open, close - open);
  auto attribute = [&](std::string_view name, int& value) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
      const char before = tag[at - 1];
      if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
      size_t i = at + name.size();
      while (i < tag.size() && tag[i] == ' ') ++i;
      if (i >= tag.size() || tag[i] != '=') continue;
      ++i;
      while (i < tag.size() && tag[i] == ' ') ++i;
      if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
      const char quote = tag[i++];
      long v = 0;
      size_t digits = 0;
      for (; i < tag.size() && tag[i] >= '0' && tag[i] <= '9' && digits < 6; ++i, ++digits) v = v * 10 + (tag[i] - '0');
      if (digits == 0 || digits == 6 || v <= 0) return false;
      if (tag.substr(i, 2) == "px") i += 2;
      if (i >= tag.size() || tag[i] != quote) return false;
      value = static_cast<int>(v);
      return true;
    }
    return false;
  };
  int w = 0, h = 0;
  if (!attribute("width", w) || !attribute("height", h)) return false;
  if (pixelsPerUnit != 1.0f) {
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * pixelsPerUnit)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * pixelsPerUnit)));
    const float scale = std::min(static_cast<float>(sw) / static_cast<float>(w), static_cast<float>(sh) / static_cast<float>(h));
    w = static_cast<int>(std::ceil(static_cast<float>(w) * scale));
    h = static_cast<int>(std::ceil(static_cast<float>(h) * scale));
  }
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  outW = w;
  outH = h;
  return true;
}

// Load, Peek and Store must all pass the same kind, or entries written by one are not found by the
// others.
constexpr const char* kCacheKind = "art";

// Pixels depend on the file, the scale, the program and the library that drew them.
uint64_t CacheKey(const std::string& svg, float pixelsPerUnit) {
  // Set up once, on the first call; the language makes that safe when several LoadFolder workers
  // arrive together.
  static const uint64_t seed = [] {
    return DiskCache::Hash(std::string("rasterised art, RGBA, edges bled, ") + TUFTON_VERSION + ", " + ArtDrawerName());
  }();
  uint32_t bits;
  // The scale's exact bits are hashed, so any two scales that differ as floats get separate keys.
  // The file's path is not part of the key, but its text is, so an edited file gets a new one.
  std::memcpy(&bits, &pixelsPerUnit, sizeof bits);
  return DiskCache::Hash(svg, DiskCache::Hash(bits, seed));
}

// The pixels, then width, height and scale: read back, the pixels are already in place.
std::string Encode(const Image& img) {
  // A 2 x 3 image gives 24 bytes of pixels and 12 of trailer, 36 in all. Numbers are written in
  // the machine's own byte order and read back the same way.
  std::string out(reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size());
  const int32_t size[2] = {img.width, img.height};
  out.append(reinterpret_cast<const char*>(size), sizeof size);
  out.append(reinterpret_cast<const char*>(&img.scale), sizeof img.scale);
  return out;
}

// Two int32 sizes and one float, 4 bytes each; must change together with what Encode appends.
constexpr size_t kTrailer = 12;

// Width, height and scale from an entry's last bytes, checked against its size.
bool DecodeSize(uint64_t entrySize, const uint8_t* trailer, Image& img) {
  if (entrySize < kTrailer) return false;
  int32_t size[2];
  float scale;
  std::memcpy(size, trailer, sizeof size);
  std::memcpy(&scale, trailer + 8, sizeof scale);
  const int32_t w = size[0], h = size[1];
  // The sizes are range-checked before they are multiplied, so a damaged trailer cannot wrap the
  // product into a match. For 2 x 3 the entry must be exactly 12 + 24 = 36 bytes.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || !(scale > 0) ||
      entrySize != kTrailer + static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4)
    return false;
  img.width = w;
  img.height = h;
  img.scale = scale;
  return true;
}

bool Decode(std::vector<uint8_t>&& bytes, Image& img) {
  // The length is tested first because the trailer's address is counted back from the end.
  if (bytes.size() < kTrailer || !DecodeSize(bytes.size(), bytes.data() + bytes.size() - kTrailer, img)) return false;
  // Cutting off the tail leaves the pixels where they are, so the buffer can be moved into the
  // image without a copy.
  bytes.resize(bytes.size() - kTrailer);
  img.rgba = std::move(bytes);
  return true;
}

}  // namespace

// What an image known by its size alone is made from: its cache entry (if there is a
// cache), and the file's text to draw it should the entry be missing, gone or damaged when
// the pixels are wanted.
struct TextureStore::ArtSource {
  std::shared_ptr<const DiskCache> cache;  // may be empty: then drawn from the text
  mutable bool cached = true;              // false while the entry is known to be missing or bad
  std::string path;
  std::string svg;
  float pixelsPerUnit = 1;
  uint64_t key = 0;
};

std::string TextureStore::FillPixels(const Slot& slot) const {
  const ArtSource& src = *slot.source;
  Image& img = slot.image;
  Image back;
  if (src.cache && src.cached)
    if (std::optional<std::vector<uint8_t>> bytes = src.cache->Load(kCacheKind, img.name, src.key);
        bytes && Decode(std::move(*bytes), back) && back.width == img.width && back.height == img.height) {
      img.rgba = std::move(back.rgba);
      return {};
    }
  std::string error;
  if (RasteriseFile(src.path, src.pixelsPerUnit, 0, 0, &src.svg, back, error)) {
    if (src.cache) src.cached = src.cache->Store(kCacheKind, img.name, src.key, Encode(back));
    if (back.width == img.width && back.height == img.height) {
      img.rgba = std::move(back.rgba);
      return {};
    }
    // The size promised (by the entry or the file's own width and height) was another: the
    // next start reads the one drawn now.
    error = "drew at " + std::to_string(back.width) + "x" + std::to_string(back.height) + ", not at its size " +
            std::to_string(img.width) + "x" + std::to_string(img.height);
  }
  // Cannot happen with the file that made the entry; still, an image of the promised size.
  std::string message = "TextureStore:LoadSvg: '" + src.path + "' " + error;
  img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
  slot.source.reset();
  return message;
}

void TextureStore::BringBack(const Slot& slot) const {
  if (const std::string error = FillPixels(slot); !error.empty()) Log::Error(error);
}

void TextureStore::Prepare(const std::vector<TextureId>& ids) const {
  std::vector<const Slot*> due;
  for (TextureId id : ids)
    if (const Slot* s = SlotOf(id); s && s->source && s->image.rgba.empty() && std::find(due.begin(), due.end(), s) == due.end())
      due.push_back(s);
  if (due.size() < 2) return;  // Get reads or draws one as soon
  // Each on its own, sharing the cores; what went wrong is said afterwards, in the order asked.
  std::vector<std::string> errors(due.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < due.size();) errors[i] = FillPixels(*due[i]);
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min<size_t>(std::min(cores, 4u) - 1, due.size() - 1);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (const std::string& e : errors)
    if (!e.empty()) Log::Error(e);
}

// Once edited, the pixels differ from the cache entry. Dropping the source stops ReleasePixels
// from discarding the edit and Get from reading the old picture over it.
void TextureStore::Own(Slot& slot) {
  if (!slot.source) return;
  if (slot.image.rgba.empty()) BringBack(slot);
  slot.source.reset();
}

TextureId TextureStore::LoadSvgImpl(const std::string& name, const std::string& path, float pixelsPerUnit, int w,
                                    int h) {
  Image img;
  std::string error;
  // On failure nothing is stored, so an image already held under this name stays as it was.
  if (!RasteriseFile(path, pixelsPerUnit, w, h, nullptr, img, error)) {
    Log::Error("TextureStore:LoadSvg: '" + path + "' " + error);
    return {};
  }
  return Store(name, std::move(img));
}

int TextureStore::LoadFolder(const std::string& dir, float pixelsPerUnit, const DiskCache* cache) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    Log::Error("TextureStore:LoadFolder: '" + dir + "' is not a folder");
    return 0;
  }
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    Log::Error("TextureStore:LoadFolder: '" + dir + "': pixels per unit must be positive, not " +
               std::to_string(pixelsPerUnit));
    return 0;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ArtFileExtension()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // Each file rasterises on its own, so they share the cores; they are stored (and any
  // failure logged) in name order afterwards, the same ids and log on every run.
  struct Job {
    Image image;
    std::shared_ptr<const ArtSource> source;
    std::string error;
    bool ok = false;
  };
  // Art already in the cache is only looked at here (its size); its pixels are read when it
  // is first drawn. New art is drawn now, kept there and let go of the same way.
  std::shared_ptr<const DiskCache> kept;
  if (cache && !cache->Dir().empty()) kept = std::make_shared<const DiskCache>(cache->Dir());
  std::vector<Job> jobs(files.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < files.size();) {
      Job& job = jobs[i];
      const std::string path = files[i].string();
      std::string svg;
      if (!ReadFile(path, svg)) {
        job.error = "cannot be read";
        continue;
      }
      const uint64_t key = kept ? CacheKey(svg, pixelsPerUnit) : 0;
      const std::string name = files[i].stem().string();
      auto source = [&] {
        auto src = std::make_shared<ArtSource>();
        src->cache = kept;
        src->path = path;
        src->svg = std::move(svg);
        src->pixelsPerUnit = pixelsPerUnit;
        src->key = key;
        return src;
      };
      if (kept) {
        uint8_t trailer[kTrailer];
        if (std::optional<uint64_t> size = cache->Peek(kCacheKind, name, key, trailer, sizeof trailer);
            size && DecodeSize(*size, trailer, job.image)) {
          job.source = source();
          job.ok = true;
          continue;
        }
      }
      // New art whose size its file tells is drawn when first wanted (a run without a
      // screen never draws it); art whose size only drawing tells is drawn now.
      if (int w = 0, h = 0; PredictSize(svg, pixelsPerUnit, w, h)) {
        job.image.width = w;
        job.image.height = h;
        job.image.scale = pixelsPerUnit;
        job.source = source();
        job.source->cached = false;  // looked for above
        job.ok = true;
        continue;
      }
      job.ok = RasteriseFile(path, pixelsPerUnit, 0, 0, &svg, job.image, job.error);
      if (job.ok && kept && cache->Store(kCacheKind, name, key, Encode(job.image))) {
        job.source = source();
        std::vector<uint8_t>().swap(job.image.rgba);
      }
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min<size_t>(std::min(cores, 4u) - 1, files.size() > 1 ? files.size() - 1 : 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  int loaded = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!jobs[i].ok) {
      Log::Error("TextureStore:LoadSvg: '" + files[i].string() + "' " + jobs[i].error);
      continue;
    }
    if (!Store(files[i].stem().string(), std::move(jobs[i].image), std::move(jobs[i].source)).IsNone()) ++loaded;
  }
  return loaded;
}

bool TextureStore::UpdatePixels(TextureId id, int x, int y, int w, int h, const uint8_t* rgba) {
  Slot* s = SlotOf(id);
  // A block that reaches over an edge is refused whole, not clipped.
  if (!s || !rgba || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > s->image.width || y + h > s->image.height)
    return false;
  Own(*s);
  Image& img = s->image;
  // Source rows are packed, w * 4 bytes each, while target rows are as wide as the image. In an
  // image 8 wide, x = 2 on row 3 starts at byte (3 * 8 + 2) * 4 = 104.
  for (int row = 0; row < h; ++row)
    std::memcpy(&img.rgba[(static_cast<size_t>(y + row) * img.width + x) * 4], rgba + static_cast<size_t>(row) * w * 4,
                static_cast<size_t>(w) * 4);
  ++img.version;
  return true;
}

bool TextureStore::Resize(TextureId id, int w, int h) {
  Slot* s = SlotOf(id);
  if (!s || w <= 0 || h <= 0) return false;
  // Brings the pixels into memory first, because the copy below reads them.
  Own(*s);
  Image& img = s->image;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  const int cw = std::min(w, img.width), ch = std::min(h, img.height);
  // The row length changes, so rows are copied one at a time: going from 4 x 4 to 6 x 2 copies 4
  // pixels of 2 rows and leaves columns 4 and 5 clear.
  for (int row = 0; row < ch; ++row)
    std::memcpy(&px[static_cast<size_t>(row) * w * 4], &img.rgba[static_cast<size_t>(row) * img.width * 4],
                static_cast<size_t>(cw) * 4);
  img.rgba = std::move(px);
  img.width = w;
  img.height = h;
  ++img.version;
  return true;
}

void TextureStore::Remove(TextureId id) {
  Slot* s = SlotOf(id);
  if (!s) return;
  // The name is stored in the image, so the lookup entry must go before the image is reset.
  byName_.erase(s->image.name);
  s->image = Image{};
  s->source.reset();
  s->used = false;
  // Makes the ids handed out so far stale before the slot can be reused.
  ++s->generation;
  free_.push_back(id.index);
}

TextureId TextureStore::Find(const std::string& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return {};
  // Remove erases the name as well, so an index found here belongs to a slot in use.
  return {it->second, slots_[it->second].generation};
}

bool TextureStore::IsValid(TextureId id) const { return SlotOf(id) != nullptr; }

const Image* TextureStore::Get(TextureId id) const {
  const Slot* s = SlotOf(id);
  if (!s) return nullptr;
  // An image without a source is returned as it is; only cached art is read back.
  if (s->source && s->image.rgba.empty()) BringBack(*s);
  return &s->image;
}

void TextureStore::ReleasePixels(TextureId id) const {
  const Slot* s = SlotOf(id);
  if (s && s->source && s->source->cache) std::vector<uint8_t>().swap(s->image.rgba);
}

void TextureStore::ReleasePixelsRedrawable(TextureId id) const {
  const Slot* s = SlotOf(id);
  if (s && s->source) std::vector<uint8_t>().swap(s->image.rgba);
}

bool TextureStore::HoldsPixels(TextureId id) const {
  const Slot* s = SlotOf(id);
  return s && !s->image.rgba.empty();
}

TextureStore::ArtText TextureStore::DrawnFrom(TextureId id) const {
  const Slot* s = SlotOf(id);
  if (!s || !s->source || !s->image.rgba.empty() || s->source->svg.empty()) return {};
  return {&s->source->svg, s->source->pixelsPerUnit};
}

PixelSize TextureStore::Size(TextureId id) const {
  const Slot* s = SlotOf(id);
  return s ? PixelSize{s->image.width, s->image.height} : PixelSize{};
}

PixelSize TextureStore::LogicalSize(TextureId id) const {
  const Slot* s = SlotOf(id);
  if (!s) return {};
  const float k = s->image.scale > 0 ? s->image.scale : 1.0f;
  return {static_cast<int>(std::lround(static_cast<float>(s->image.width) / k)),
          static_cast<int>(std::lround(static_cast<float>(s->image.height) / k))};
}

uint32_t TextureStore::Version(TextureId id) const {
  const Slot* s = SlotOf(id);
  // Images start at version 1, which sets a newly stored one apart from the 0 of a stale id.
  return s ? s->image.version : 0;
}

}  // namespace eng
