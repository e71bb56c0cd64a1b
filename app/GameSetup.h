#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "app/StepPacer.h"
#include "engine/core/Object.h"
#include "engine/platform/Backend.h"
#include "engine/services/GamesService.h"

namespace eng {
class Scene;
class InputState;
class SoundSource;
class DrawList;
class TextureStore;
}  // namespace eng

namespace game {
struct GameData;
}

namespace app {

// The link a link button names, ready for the desktop's opener: a web link (or any link
// with a scheme) as it stands; a bare name is a page shipped in the game's assets folder,
// given as a file link. Empty, with `error` set, when that page is not there.
std::string ResolveLink(const std::string& link, const std::string& assetsDir, std::string& error);

// The game's own data folder: under the installed prefix, else beside the sources.
std::string DefaultDataDir();

// One run of the game: backend, art, data and the scene, and the frame that drives them.
// The program and the scene tests both go through it, so they run the same game.
class Session {
 public:
  Session();
  ~Session();

  std::string dataDir = "data";
  std::string assetsDir = "assets";
  std::string sceneName = "scene";
  bool headless = true;
  std::optional<uint64_t> seed;
  bool trace = false;
  // One step of 1/60 s per frame whatever the clock says (a window otherwise steps as
  // often as its real time asks, a few steps at most per frame).
  bool fixedStep = false;
  static constexpr double kStepSeconds = 1.0 / 60.0;
  static constexpr int kMaxStepsPerFrame = 4;
  std::string audioOut;  // the mix rendered to this WAV file instead of played
  std::optional<StartMode> mode;
  std::optional<int64_t> dailyDate;  // with the daily mode: that day's run instead of today's
  // Seconds since the epoch (UTC) for the game's calendar; empty: the wall clock.
  std::function<int64_t()> utcClock;
  bool autoplay = false;
  std::optional<int> autoplayRounds;
  // False skips building and presenting the frame's picture: for soak runs and benchmarks
  // that only need the game's rules. Screenshots then show nothing.
  bool draw = true;
  // Rendered sounds and rasterised art are kept here between runs; empty keeps none.
  std::string cacheDir;
  // Frame() times its parts into lastTiming (for --stats); off, it reads no clock.
  bool timed = false;
  struct Timing {
    double update = 0;  // seconds in input, updates, sequences and late updates
    double draw = 0;    // seconds building and presenting the picture
  };
  Timing lastTiming;
  // Called once the scene has loaded, just before the run or the front end starts (a
  // replay hands its commands to the scene here), and at the end of every step.
  std::function<void()> beforeStart;
  std::function<void()> afterStep;
  // Steps per step of real time in a window (a replay watched at 2x or 4x); 0 holds still.
  int speed = 1;
  // The games service this session's game talks to (none: it plays signed out), set before
  // Start and handed to the scene as its data is. It outlives the scene: a program still
  // sends an online service what it kept after Stop.
  std::unique_ptr<eng::GamesServiceClient> service;
  // Makes a new T the session's service, and gives it to the caller who needs more of it
  // than the client's interface.
  template <class T, class... Args>
  T& UseService(Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& kept = *made;
    service = std::move(made);
    return kept;
  }

  // Opens the backend, loads the art, the data and the scene. False with `error` set
  // on anything that stops the game from starting.
  bool Start(const eng::BackendConfig& config, std::string& error);
  // One frame: the steps its real time asks for, each one eng::RunFrame (the first after
  // the backend's events and `input`, scripted input a test or tool writes into the scene's
  // input), the picture of the latest drawn inside it. False when the window was closed.
  bool Frame(const std::function<void(eng::InputState&)>& input = {});
  bool Screenshot(const std::string& pngPath);
  // Watching from inside the game: the running scene is set aside just as it stands (no
  // step reaches it, its sounds hold) and another is loaded from the same data with the
  // mode, seed and hooks as now set, without the games service (it plays signed out). PopScene drops that one and brings the first back,
  // with its step and frame counts. False with `error` set when the new scene cannot load
  // (the first is back then) or one is set aside already.
  bool PushScene(std::string& error);
  void PopScene();
  bool sceneSetAside() const { return aside_.scene != nullptr; }
  void Stop();

  eng::Scene& scene() { return *scene_; }
  eng::Backend& backend() { return *backend_; }
  eng::TextureStore& textures() { return *textures_; }
  // The authored data this session's game runs on (after a successful Start).
  const game::GameData& data() const { return *data_; }
  int frameCount() const { return frames_; }
  // Steps the rules have taken: headless, one per frame.
  int64_t stepCount() const { return steps_; }

 private:
  std::unique_ptr<eng::Backend> backend_;
  std::unique_ptr<eng::TextureStore> textures_;
  std::unique_ptr<eng::DrawList> drawList_;
  std::unique_ptr<eng::Scene> scene_;
  std::unique_ptr<game::GameData> data_;  // the authored data the scene runs on
  eng::Vec2 windowSize_{};          // the backend's screen when the scene last followed it
  int frames_ = 0;
  int64_t steps_ = 0;
  StepPacer pacer_{kStepSeconds, kMaxStepsPerFrame};  // real time into steps
  bool started_ = false;

  struct Aside {
    std::unique_ptr<eng::Scene> scene;
    std::unique_ptr<game::GameData> data;
    int64_t steps = 0;
    int frames = 0;
    std::vector<eng::Ref<eng::SoundSource>> sounds;  // playing when it was set aside
  };
  Aside aside_;

  bool LoadScene(std::string& error);
  int StepsDue();
};

}  // namespace app
