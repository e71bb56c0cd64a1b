#include "engine/core/Replays.h"

#include "engine/core/Scene.h"

namespace eng {

namespace {
struct WatcherState : SceneState {
  Replays::Watcher watcher;
};
}  // namespace

bool Replays::Watch(std::vector<uint8_t> replay, std::function<void()> back, std::string* error) {
  std::string why;
  Scene* scene = Scene::Current();
  // A copy: the watcher may replace itself.
  const Watcher watcher = scene ? scene->State<WatcherState>().watcher : Watcher{};
  if (!watcher) why = "replays cannot be watched here";
  const bool ok = watcher && watcher(std::move(replay), std::move(back), why);
  if (!ok && error) *error = why;
  return ok;
}

bool Replays::CanWatch() {
  Scene* scene = Scene::Current();
  return scene && scene->State<WatcherState>().watcher != nullptr;
}

void Replays::SetWatcher(Scene& scene, Watcher watcher) { scene.State<WatcherState>().watcher = std::move(watcher); }

}  // namespace eng
