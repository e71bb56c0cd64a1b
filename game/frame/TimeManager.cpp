/*
 * Combines a pause flag, a global factor and the pending requests into one time scale and writes
 * it to the engine. The state sits in Shared, one per scene, and changes to it end in
 * EvaluateRequests, except that pausing and Reset write the scale directly. A requester keeps its
 * handle and gives it back to EndTimeRequest while the same scene is current.
 */
#include "game/frame/TimeManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace game {

struct TimeManager::Shared : eng::SceneState {
  std::vector<Handle> requestList;
  bool paused = false;
  float globalTimeScale = 1;
};

TimeManager::Shared& TimeManager::Here() { return eng::Scene::CurrentState<Shared>(); }

bool TimeManager::Paused() { return Here().paused; }

void TimeManager::SetPaused(bool value) {
  Shared& here = Here();
  if (here.paused == value) return;
  here.paused = value;
  if (here.paused)
    eng::Time::SetTimeScale(0);
  else
    EvaluateRequests();
}

float TimeManager::GlobalTimeScale() { return Here().globalTimeScale; }

void TimeManager::SetGlobalTimeScale(float scale) {
  Shared& here = Here();
  here.globalTimeScale = scale;
  EvaluateRequests();
}

TimeManager::Handle TimeManager::RequestTimeScale(float timeScale, const void* context) {
  Shared& here = Here();
  auto handle = std::make_shared<TimeRequestHandle>();
  handle->scale = timeScale;
  // A refused request still returns a handle, so callers need no null check; its null context
  // makes EndTimeRequest ignore it.
  if (!context) {
    eng::Log::Error("TimeManager:RequestTimeScale: context was null, ignoring request!");
    return handle;
  }
  handle->context = context;
  here.requestList.push_back(handle);
  EvaluateRequests();
  return handle;
}

void TimeManager::EndTimeRequest(const Handle& trh) {
  Shared& here = Here();
  if (!trh || !trh->context) return;
  auto it = std::find(here.requestList.begin(), here.requestList.end(), trh);
  if (it == here.requestList.end()) {
    eng::Log::Error("TimeManager.EndTimeRequest: cannot end the passed request, it's not in the list!?");
    return;
  }
  here.requestList.erase(it);
  // Marks the handle as ended, so ending it again returns quietly instead of logging an error.
  trh->context = nullptr;
  EvaluateRequests();
}

void TimeManager::ForceEvaluateRequests() { EvaluateRequests(); }

void TimeManager::Reset() {
  Shared& here = Here();
  for (auto& h : here.requestList) h->context = nullptr;
  here.requestList.clear();
  here.paused = false;
  here.globalTimeScale = 1;
  eng::Time::SetTimeScale(1);
}

void TimeManager::EvaluateRequests() {
  Shared& here = Here();
  if (here.requestList.size() > 10)
    eng::Log::Warning("TimeManager.EvaluateRequests: there are more than 10 requests, is something wrong?!");
  float smallest = 1.0f;
  if (!here.requestList.empty()) {
    // Starting from the first request rather than from 1 lets a lone request of 2 speed the game
    // up.
    smallest = here.requestList.front()->scale;
    for (const auto& h : here.requestList) smallest = std::min(smallest, h->scale);
  }
  // Requests of 0.5 and 0.2 with a global factor of 1.5 give 0.3; during a pause they are kept but
  // the result stays 0.
  eng::Time::SetTimeScale(here.paused ? 0.0f : smallest * here.globalTimeScale);
}

}  // namespace game
