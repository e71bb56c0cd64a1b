#include "app/Watching.h"

#include "app/GameSetup.h"
#include "app/ReplayRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/Replays.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "game/ui/ReplayControls.h"

namespace app {

namespace {

// The session's fields a watch sets for its replay (the replay's player, the bar's speed),
// in one list for keeping them before and giving them back after.
template <class To, class From>
void CopyWatchedFields(To& to, const From& from) {
  to.beforeStart = from.beforeStart;
  to.afterStep = from.afterStep;
  to.mode = from.mode;
  to.seed = from.seed;
  to.dailyDate = from.dailyDate;
  to.autoplay = from.autoplay;
  to.autoplayRounds = from.autoplayRounds;
  to.speed = from.speed;
}

}  // namespace

WatchInGame::WatchInGame(Session& session, const std::string& dataDir) : session_(session), dataHash_(DataHash(dataDir)) {}

WatchInGame::~WatchInGame() {
  if (player_) End();
}

void WatchInGame::Attach() {
  eng::Replays::SetWatcher(session_.scene(), [this](std::vector<uint8_t> bytes, std::function<void()> back, std::string& error) {
    return Ask(std::move(bytes), std::move(back), error);
  });
}

bool WatchInGame::Ask(std::vector<uint8_t> bytes, std::function<void()> back, std::string& error) {
  if (player_ || asked_) {
    error = "a replay is being watched already";
    return false;
  }
  Replay replay;
  if (!DecodeReplay(bytes, replay, error)) return false;
  // Played on another build or other data it would part from its recording at once.
  if (replay.gameVersion != TUFTON_VERSION) {
    error = "the replay was recorded by version " + replay.gameVersion + " of the game; this is " + TUFTON_VERSION;
    return false;
  }
  if (replay.dataHash != dataHash_) {
    error = "the replay was recorded on other game data";
    return false;
  }
  replay_ = std::move(replay);
  back_ = std::move(back);
  asked_ = true;
  return true;
}

game::ReplayControls* WatchInGame::controls() const {
  if (!player_) return nullptr;
  eng::Scene::Scope scope(&session_.scene());
  return session_.scene().FindBehaviour<game::ReplayControls>();
}

void WatchInGame::Begin() {
  asked_ = false;
  CopyWatchedFields(saved_, session_);
  eng::Settings::Hold();
  player_ = std::make_unique<ReplayPlayer>(replay_);
  player_->Prepare(session_);
  session_.speed = 1;
  framesAfterEnd_ = 0;
  std::string error;
  if (!session_.PushScene(error)) {
    eng::Log::Error("Replay: cannot watch the run: " + error);
    End();
    return;
  }
  eng::Scene::Scope scope(&session_.scene());
  game::ReplayControls::Create();
}

void WatchInGame::AfterFrame() {
  if (asked_ && !player_) Begin();
  if (!player_) return;
  game::ReplayControls* bar = controls();
  if (bar && session_.speed <= 0) {
    eng::Scene::Scope scope(&session_.scene());
    bar->WhileHeld();
  }
  if (player_->Done()) {
    if (framesAfterEnd_++ == 0) {
      session_.speed = 0;
      if (bar) bar->SetEnded(true);
    }
    if (framesAfterEnd_ > holdFrames || (bar && bar->leaveAsked())) End();
    return;
  }
  if (bar && bar->leaveAsked()) {
    End();
    return;
  }
  session_.speed = bar && bar->paused() ? 0 : bar ? bar->speed() : 1;
}

void WatchInGame::End() {
  if (player_) lastResult_ = player_->Result();
  session_.PopScene();
  CopyWatchedFields(session_, saved_);
  player_.reset();
  eng::Settings::Release();
  saved_ = {};
  if (auto back = std::move(back_)) {
    back_ = nullptr;
    eng::Scene::Scope scope(&session_.scene());
    back();
  }
}

}  // namespace app
