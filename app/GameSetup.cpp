#include "app/GameSetup.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/GalleryController.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Application.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureStore.h"
#include "engine/store/DiskCache.h"
#include "engine/ui/UIAssets.h"
#include "engine/assets/EngineTypes.h"
#include "game/GameData.h"
#include "game/GameTypes.h"
#include "game/frame/DailyChallenge.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"
#include "game/frame/VerboseLogHandler.h"

namespace app {

std::string ResolveLink(const std::string& link, const std::string& assetsDir, std::string& error) {
  const size_t colon = link.find(':');
  // Every character before the first colon must be legal in a scheme: "https:" and "mailto:" pass,
  // while ":x" and "a/b:c" do not and are treated as page names.
  const bool hasScheme = colon != std::string::npos && colon > 0 &&
                         std::all_of(link.begin(), link.begin() + colon, [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                         });
  if (hasScheme) return link;
  // Any ".." is refused, even inside a name such as "a..b", so the path cannot climb by parent
  // steps. The empty test comes first because link[0] is read last.
  if (link.empty() || link.find("..") != std::string::npos || link[0] == '/') {
    error = "a page of the game is named by its file name in the assets folder";
    return {};
  }
  std::error_code ec;
  const std::filesystem::path page = std::filesystem::absolute(std::filesystem::path(assetsDir) / link, ec);
  if (ec || !std::filesystem::is_regular_file(page, ec)) {
    error = "no such page: " + (std::filesystem::path(assetsDir) / link).string();
    return {};
  }
  // Percent-encode everything but the plain characters of a path.
  std::string url = "file://";
  for (unsigned char c : page.generic_string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      // Room for '%', two digits and the terminator: a space becomes "%20". The loop's unsigned
      // char keeps bytes above 127 at two digits.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      url += hex;
    }
  }
  return url;
}

std::string DefaultDataDir() {
  namespace fs = std::filesystem;
  // Installed: under the prefix the program sits in (PREFIX/bin/tufton reads
  // PREFIX/share/tufton/data), wherever it is started from.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / "share" / "tufton" / "data";
    if (fs::exists(installed / "scene.json", ec)) return installed.string();
  }
  // Next to the executable's source tree when run from a build, else the current folder.
  if (fs::exists(fs::path(TUFTON_SOURCE_DIR) / "data" / "scene.json")) return (fs::path(TUFTON_SOURCE_DIR) / "data").string();
  return "data";
}

Session::Session() = default;
Session::~Session() { Stop(); }

bool Session::Start(const eng::BackendConfig& config, std::string& error) {
  // A new scene brings a fresh clock, input and time manager: no finger held down in the
  // last session stays pressed in this one, no slow-down of it carries over.
  eng::Application::quitRequested = false;
  eng::Application::isHeadless = headless;
  game::VerboseLogHandler::EmitTraces = trace;
  game::VerboseLogHandler::Install();  // every start-up line carries the prefix too

  eng::RegisterEngineTypes();
  game::RegisterGameTypes();
  RegisterAppTypes();

  backend_ = headless ? eng::CreateHeadlessBackend() : eng::CreateWindowBackend();
  textures_ = std::make_unique<eng::TextureStore>();
  drawList_ = std::make_unique<eng::DrawList>();
  eng::BackendConfig window = config;
  if (window.title.empty()) window.title = "Tufton";
  if (!backend_->Init(window, *textures_, error)) return false;
  // The window's focus and pause go to this session's scene's listeners.
  auto tell = [this](std::vector<std::function<void(bool)>> eng::Application::Hooks::*list, bool value) {
    if (!scene_) return;
    eng::Scene::Scope running(scene_.get());
    auto& hooks = eng::Application::Of(*scene_).*list;
    for (size_t i = 0; i < hooks.size(); ++i) hooks[i](value);
  };
  backend_->onFocus = [tell](bool f) { tell(&eng::Application::Hooks::onFocus, f); };
  backend_->onPause = [tell](bool p) { tell(&eng::Application::Hooks::onPause, p); };

  const eng::DiskCache cache(cacheDir);
  const std::string artDir = (std::filesystem::path(assetsDir) / "art").string();
  if (std::filesystem::is_directory(artDir)) {
    // Rasterised for the screen we have: the art is authored for a 720-pixel-high view.
    const float artScale = std::clamp(backend_->ScreenSize().y / 720.0f, 1.0f, 3.0f);
    const int loaded = textures_->LoadFolder(artDir, artScale, &cache);
    if (loaded < 0) {
      error = "cannot load the art in " + artDir;
      return false;
    }
  }

  eng::Audio::Init(headless, (std::filesystem::path(assetsDir) / "sounds").string(), &cache, audioOut);
  if (!audioOut.empty() && !(eng::Audio::Device() && eng::Audio::Device()->IsOffline())) {
    error = "cannot write the sound render " + audioOut;
    return false;
  }

  return LoadScene(error);
}

bool Session::LoadScene(std::string& error) {
  data_ = game::LoadGameData(dataDir, error);
  if (!data_) return false;

  scene_ = std::make_unique<eng::Scene>();
  // The scene plays with this session's palette, encounters, tuning and service catalog,
  // and its widgets measure and draw with this session's art and fonts.
  data_->UseIn(*scene_);
  // A scene loaded over one set aside (a replay watched) plays signed out: no score, board
  // or achievement of it reaches the service.
  eng::GamesService::Use(*scene_, aside_.scene ? nullptr : service.get());
  eng::UIAssets::Of(*scene_).SetTextures(textures_.get());
  eng::Application::Of(*scene_).openUrl = [this](const std::string& url) {
    std::string why;
    const std::string link = ResolveLink(url, assetsDir, why);
    if (!link.empty()) return backend_->OpenUrl(link);
    eng::Log::Error("Session: cannot open the link " + url + ": " + why);
    return false;
  };
  eng::Application::Of(*scene_).address = [this](const std::string& url) {
    std::string why;
    const std::string link = ResolveLink(url, assetsDir, why);
    return link.empty() ? url : link;
  };
  game::GameRoot::SetSeedOverride(*scene_, seed);
  if (utcClock) game::DailyChallenge::SetClock(*scene_, utcClock);
  scene_->MakeCurrent();
  scene_->SetScreenSize(windowSize_ = backend_->ScreenSize());
  scene_->SetPixelsPerCss(backend_->PixelsPerCssPixel());
  const std::string scenePath = (std::filesystem::path(dataDir) / (sceneName + ".json")).string();
  if (!eng::SceneLoader::LoadFile(*scene_, scenePath, error)) return false;
  game::StartRequest request;
  if (mode)
    request.mode = *mode == StartMode::Easy       ? game::eGameStateType::Easy
                   : *mode == StartMode::Insanity ? game::eGameStateType::Insanity
                   : *mode == StartMode::Tutorial ? game::eGameStateType::HowToPlay
                   : *mode == StartMode::Practice ? game::eGameStateType::Practice
                                                  : game::eGameStateType::Challenge;
  request.daily = mode && *mode == StartMode::Daily;
  request.dailyDay = dailyDate;
  request.autoplay = autoplay;
  request.autoplayRounds = autoplayRounds;
  if (beforeStart) beforeStart();
  game::OnSceneLoaded(*scene_, request);
  started_ = true;
  return true;
}

bool Session::PushScene(std::string& error) {
  if (!started_ || aside_.scene) {
    error = aside_.scene ? "a scene is set aside already" : "the session has not started";
    return false;
  }
  // The scene set aside stands still: no step reaches it, and its sounds hold where they are.
  {
    eng::Scene::Scope running(scene_.get());
    for (eng::SoundSource* s : scene_->FindBehaviours<eng::SoundSource>())
      if (s->IsPlaying()) {
        s->Pause();
        aside_.sounds.emplace_back(s);
      }
  }
  aside_.scene = std::move(scene_);
  aside_.data = std::move(data_);
  aside_.steps = steps_;
  aside_.frames = frames_;
  if (LoadScene(error)) return true;
  if (scene_) scene_.reset();
  PopScene();
  return false;
}

void Session::PopScene() {
  if (!aside_.scene) return;
  // Its widgets' fonts hold textures of this store, as the scene brought back does.
  scene_.reset();
  data_.reset();
  scene_ = std::move(aside_.scene);
  data_ = std::move(aside_.data);
  steps_ = aside_.steps;
  frames_ = aside_.frames;
  pacer_.Reset();
  scene_->MakeCurrent();
  eng::Scene::Scope running(scene_.get());
  // No key or finger held when it was left is still down: they were let go elsewhere.
  eng::Input::Reset();
  eng::Audio::SetPaused(false);
  for (auto& s : aside_.sounds)
    if (s) s->UnPause();
  aside_.sounds.clear();
  // The window may have changed while the replay played.
  scene_->SetScreenSize(windowSize_ = backend_->ScreenSize());
  scene_->SetPixelsPerCss(backend_->PixelsPerCssPixel());
}

int Session::StepsDue() {
  // Headless and --fixed-step: one step per frame, so a frame count is a step count.
  if (fixedStep || backend_->IsHeadless()) return speed > 0 ? 1 : 0;
  const StepPacer::Due due = pacer_.Take(backend_->FrameSeconds(), speed);
  scene_->time().LetGo(due.letGo);
  return due.steps;
}

bool Session::Frame(const std::function<void(eng::InputState&)>& input) {
  eng::Scene::Scope scope(scene_.get());
  eng::InputState& in = scene_->input();  // this frame's input goes to this session's scene
  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = timed ? Clock::now() : Clock::time_point{};
  Clock::time_point t1 = t0, t2 = t0;  // the picture's start and end
  const int steps = StepsDue();
  // Held still (a replay paused), the window still hears its keys and its close.
  if (steps == 0 && speed <= 0 && !backend_->PumpEvents(in)) return false;
  auto picture = [&] {
    if (timed) t1 = Clock::now();
    drawList_->Clear();
    if (draw) {
      eng::SceneRenderer::Build(*scene_, *textures_, scene_->screenSize(), *drawList_);
      backend_->Present(*drawList_, eng::SceneRenderer::ClearColor(*scene_));
    }
    if (timed) t2 = Clock::now();
  };
  // The rules advance in whole steps of 1/60 s whatever the frame rate: the frame's events
  // go to its first step, later steps of the same frame see them aged as a new frame
  // would. A frame with no step due leaves its events waiting for the next one. The
  // picture is of the last step, drawn before its end-of-frame waits.
  for (int i = 0; i < steps; ++i) {
    if (i == 0) {
      if (!backend_->PumpEvents(in)) return false;
      if (input) input(in);
    } else {
      in.BeginFrame();
    }
    // The scene's screen follows the window when the window changes (a test may set another).
    if (!(backend_->ScreenSize() == windowSize_)) {
      scene_->SetScreenSize(windowSize_ = backend_->ScreenSize());
      scene_->SetPixelsPerCss(backend_->PixelsPerCssPixel());
    }
    eng::RunFrame(*scene_, kStepSeconds, i + 1 == steps ? std::function<void()>(picture) : std::function<void()>());
    ++steps_;
    if (afterStep) afterStep();
  }
  if (steps == 0) picture();
  if (timed) {
    lastTiming.update = std::chrono::duration<double>(t1 - t0).count();
    lastTiming.draw = std::chrono::duration<double>(t2 - t1).count();
  }
#ifndef __EMSCRIPTEN__
  // A display faster than the step (or no vsync) would only draw the same step again:
  // wait for the next one instead. (The page is paced by the browser's animation frames.)
  if (steps == 0) std::this_thread::sleep_for(std::chrono::duration<double>(kStepSeconds - pacer_.banked()));
#endif
  ++frames_;
  return true;
}

bool Session::Screenshot(const std::string& pngPath) {
  if (!started_) return false;
  // A backend that cannot write the picture says why, in one line of its own.
  if (!backend_->SaveScreenshot(pngPath, *drawList_, eng::SceneRenderer::ClearColor(*scene_))) return false;
  eng::Log::Info("Session:Screenshot: wrote " + pngPath);
  return true;
}

void Session::Stop() {
  // The scene takes its widgets' fonts with it: they hold textures of this store.
  scene_.reset();
  data_.reset();
  drawList_.reset();
  backend_.reset();
  textures_.reset();
  if (!audioOut.empty()) eng::Audio::FinishRender();
  eng::Audio::StopRendering();
  game::VerboseLogHandler::Uninstall();
  started_ = false;
}

}  // namespace app
