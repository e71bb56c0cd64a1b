#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Input.h"
#include "engine/platform/OffscreenPicture.h"

namespace eng {

namespace {

constexpr int kMaxSoftwareSide = 4096;

// No window and no sound device; a fixed step of 1/60 s so that a seed and a script
// replay exactly. Input comes from scripts through Input's injection calls.
class HeadlessBackend final : public Backend {
 public:
  bool Init(const BackendConfig& config, TextureStore& textures, std::string&) override {
    // Screenshots are drawn in memory at this size: past the cap they cost gigabytes.
    const int w = std::clamp(config.width, 1, kMaxSoftwareSide), h = std::clamp(config.height, 1, kMaxSoftwareSide);
    if (w != config.width || h != config.height)
      Log::Warning("HeadlessBackend:Init: a " + std::to_string(config.width) + "x" + std::to_string(config.height) +
                   " screen is more than the software renderer supports (" + std::to_string(kMaxSoftwareSide) +
                   " pixels a side); using " + std::to_string(w) + "x" + std::to_string(h));
    size_ = {static_cast<float>(w), static_cast<float>(h)};
    textures_ = &textures;
    return true;
  }
  bool PumpEvents(InputState& input) override {
    input.BeginFrame();
    return true;
  }
  double FrameSeconds() override { return 1.0 / 60.0; }
  Vec2 ScreenSize() const override { return size_; }
  void Present(const DrawList&, Color) override {}
  bool SaveScreenshot(const std::string& path, const DrawList& last, Color clear) override {
    return SaveOffscreenPicture(path, last, *textures_, clear, static_cast<int>(size_.x), static_cast<int>(size_.y));
  }
  bool IsHeadless() const override { return true; }
  bool OpenUrl(const std::string& url) override {
    Log::Info("HeadlessBackend:OpenUrl: would open " + url);
    return true;
  }

 private:
  Vec2 size_{1280, 720};
  TextureStore* textures_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace eng
