#include "game/frame/TimeManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

bool TimeManager::Paused() { return paused; }

void TimeManager::SetPaused(bool value) {
  if (paused == value) return;
  paused = value;
  if (paused)
    eng::Time::SetTimeScale(0);
  else
    EvaluateRequests();
}

float TimeManager::GlobalTimeScale() { return globalTimeScale; }

void TimeManager::SetGlobalTimeScale(float scale) {
  globalTimeScale = scale;
  EvaluateRequests();
}

TimeManager::Handle TimeManager::RequestTimeScale(float timeScale, const void* context) {
  auto handle = std::make_shared<TimeRequestHandle>();
  handle->scale = timeScale;
  if (!context) {
    eng::Log::Error("TimeManager:RequestTimeScale: context was null, ignoring request!");
    return handle;
  }
  handle->context = context;
  requestList.push_back(handle);
  EvaluateRequests();
  return handle;
}

void TimeManager::EndTimeRequest(const Handle& trh) {
  if (!trh || !trh->context) return;
  auto it = std::find(requestList.begin(), requestList.end(), trh);
  if (it == requestList.end()) {
    eng::Log::Error("TimeManager.EndTimeRequest: cannot end the passed request, it's not in the list!?");
    return;
  }
  requestList.erase(it);
  trh->context = nullptr;
  EvaluateRequests();
}

void TimeManager::ForceEvaluateRequests() { EvaluateRequests(); }

void TimeManager::Reset() {
  for (auto& h : requestList) h->context = nullptr;
  requestList.clear();
  paused = false;
  globalTimeScale = 1;
  eng::Time::SetTimeScale(1);
}

void TimeManager::EvaluateRequests() {
  if (requestList.size() > 10)
    eng::Log::Warning("TimeManager.EvaluateRequests: there are more than 10 requests, is something wrong?!");
  float smallest = 1.0f;
  if (!requestList.empty()) {
    smallest = requestList.front()->scale;
    for (const auto& h : requestList) smallest = std::min(smallest, h->scale);
  }
  eng::Time::SetTimeScale(paused ? 0.0f : smallest * globalTimeScale);
}

}  // namespace game
