#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/store/DiskCache.h"

namespace eng {

namespace {

constexpr const char* kCacheKind = "sounds";
// Samples depend on the recipe's text and on the synthesiser, which only changes with the
// program: both are in the key.
const uint64_t kCacheSeed = DiskCache::Hash(std::string("sound samples, 32-bit float, 44100 Hz, ") + TUFTON_VERSION);

// The samples kept for this recipe, exactly as rendered, or nothing.
std::optional<std::vector<float>> FromCache(const DiskCache& cache, const std::string& name, uint64_t key,
                                            size_t samples) {
  std::optional<std::vector<uint8_t>> bytes = cache.Load(kCacheKind, name, key);
  if (!bytes || bytes->size() != samples * sizeof(float)) return std::nullopt;
  std::vector<float> out(samples);
  std::memcpy(out.data(), bytes->data(), bytes->size());
  return out;
}

bool ToCache(const DiskCache& cache, const std::string& name, uint64_t key, const std::vector<float>& samples) {
  return cache.Store(kCacheKind, name, key,
                     std::string_view(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float)));
}

}  // namespace

int SoundBank::LoadFolder(const std::string& folder, bool renderNow, const DiskCache* cache, bool inBackground) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  }
  if (ec) {
    Log::Error("SoundBank:LoadFolder: cannot read " + folder + ": " + ec.message());
    return 1;
  }
  std::sort(files.begin(), files.end());  // the same order, and the same log, on every machine
  // Read and checked in order, so errors are logged the same way every time.
  int failed = 0;
  std::vector<std::pair<std::string, SoundRecipe>> recipes;
  std::vector<uint64_t> keys;
  for (const fs::path& file : files) {
    std::string error;
    std::optional<SoundRecipe> recipe;
    std::stringstream text;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = file.generic_string() + ": cannot read the file";
    } else {
      text << in.rdbuf();
      recipe = SoundRecipe::Parse(text.str(), file.generic_string(), &error);
    }
    if (!recipe) {
      Log::Error("SoundBank:LoadFolder: " + error);
      ++failed;
      continue;
    }
    recipes.emplace_back(file.stem().string(), std::move(*recipe));
    keys.push_back(DiskCache::Hash(text.str(), kCacheSeed));
  }
  std::vector<std::shared_ptr<AudioClip>> clips(recipes.size());
  StopRendering();
  if (!renderNow) {
    for (size_t i = 0; i < recipes.size(); ++i) clips[i] = Synth::RenderLazily(recipes[i].second);
  } else {
    // Each recipe renders on its own (a pure function of the recipe), so they share the
    // cores; the longest (the music) are started first so no core waits on one at the end.
    // Sounds already in the cache are only checked here (their header) and read when first
    // played; the rest render on the workers, are kept there and let go of, read back the
    // same way. A clip the mixer asked for while it was rendering keeps its 16-bit copy.
    std::shared_ptr<const DiskCache> kept;
    if (cache && !cache->Dir().empty()) kept = std::make_shared<const DiskCache>(cache->Dir());
    struct Job {
      std::shared_ptr<AudioClip> clip;
      std::shared_ptr<const SoundRecipe> recipe;
      std::string name;
      uint64_t key;
      size_t length;
    };
    auto jobs = std::make_shared<std::vector<Job>>();
    for (size_t i = 0; i < recipes.size(); ++i) {
      const std::string& name = recipes[i].first;
      const size_t count = Synth::SampleCount(recipes[i].second);
      auto recipe = std::make_shared<const SoundRecipe>(std::move(recipes[i].second));
      auto make = [kept, recipe, name, key = keys[i], count] {
        if (kept) {
          if (std::optional<std::vector<float>> samples = FromCache(*kept, name, key, count)) return std::move(*samples);
        }
        std::vector<float> samples = Synth::Samples(*recipe);
        if (kept) ToCache(*kept, name, key, samples);
        return samples;
      };
      clips[i] = std::make_shared<AudioClip>(name, count, std::move(make));
      // The caller's cache at start-up, so an unwritable one is still said only once.
      const std::optional<uint64_t> cached = kept ? cache->Peek(kCacheKind, name, keys[i]) : std::nullopt;
      if (cached && *cached == count * sizeof(float)) continue;
      clips[i]->MarkQueued();
      jobs->push_back(Job{clips[i], std::move(recipe), name, keys[i], count});
    }
    // Shortest first: the effects are ready in moments and the first tune soon after; a
    // clip the mixer is already asking for goes before the rest.
    std::stable_sort(jobs->begin(), jobs->end(), [](const Job& a, const Job& b) { return a.length < b.length; });
    auto taken = std::make_shared<std::vector<bool>>(jobs->size(), false);
    auto picking = std::make_shared<std::mutex>();
    auto pick = [jobs, taken, picking]() -> Job* {
      std::lock_guard<std::mutex> lock(*picking);
      size_t k = jobs->size();
      for (size_t i = 0; i < jobs->size() && k == jobs->size(); ++i)
        if (!(*taken)[i] && (*jobs)[i].clip->Wanted()) k = i;
      for (size_t i = 0; i < jobs->size() && k == jobs->size(); ++i)
        if (!(*taken)[i]) k = i;
      if (k == jobs->size()) return nullptr;
      (*taken)[k] = true;
      return &(*jobs)[k];
    };
    auto work = [this, pick, kept] {
      while (Job* next = pick()) {
        Job& job = *next;
        if (stop_.load()) {
          job.clip->FinishQueued({}, AudioClip::Hold::Nothing);
          continue;
        }
        std::vector<float> samples = Synth::Samples(*job.recipe, &stop_);
        if (stop_.load()) {
          job.clip->FinishQueued({}, AudioClip::Hold::Nothing);
          continue;
        }
        // Without a cache to read them back from, the samples stay as they are.
        const AudioClip::Hold hold = !kept ? AudioClip::Hold::Floats
                                     : ToCache(*kept, job.name, job.key, samples) ? AudioClip::Hold::Nothing
                                                                                   : AudioClip::Hold::Mix;
        job.clip->FinishQueued(std::move(samples), hold);
      }
    };
    stop_ = false;
    if (!jobs->empty()) {
      // Two threads: the tunes are rendered a whole song at a time, and each one rendering
      // holds a few copies of its song in memory.
      const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
      const size_t threads = std::min<size_t>(std::min(cores, 2u), jobs->size());
      for (size_t t = 0; t < threads; ++t) workers_.emplace_back(work);
    }
    if (!inBackground) WaitRendered();
  }
  for (size_t i = 0; i < recipes.size(); ++i) Add(recipes[i].first, std::move(clips[i]));
  return failed;
}

void SoundBank::WaitRendered() {
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

void SoundBank::StopRendering() {
  stop_ = true;
  WaitRendered();
}

SoundBank::~SoundBank() { StopRendering(); }

bool SoundBank::RenderPending(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool any = false;
  for (auto& [name, clip] : clips_) {
    if (!clip || !clip->Pending()) continue;
    if (any && std::chrono::steady_clock::now() >= until) return true;
    clip->Samples();
    any = true;
  }
  return false;
}

void SoundBank::Add(const std::string& name, std::shared_ptr<AudioClip> clip) {
  clips_[name] = std::move(clip);
  reportedMissing_.erase(name);
}

std::shared_ptr<AudioClip> SoundBank::Get(const std::string& name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  if (reportedMissing_.insert(name).second) Log::Warning("SoundBank: no sound named " + name);
  return nullptr;
}

}  // namespace eng
