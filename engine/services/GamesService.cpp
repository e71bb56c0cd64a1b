#include "engine/services/GamesService.h"

#include "engine/core/Scene.h"
#include "engine/core/UtcDate.h"

#include <algorithm>

namespace eng {

std::string DayBoardId(const std::string& board, int64_t day) { return board + "/" + utc::FormatDate(day); }

bool SplitDayBoardId(const std::string& id, std::string& board, int64_t& day) {
  const size_t slash = id.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  const std::optional<int64_t> parsed = utc::ParseDate(std::string_view(id).substr(slash + 1));
  if (!parsed) return false;
  board = id.substr(0, slash);
  day = *parsed;
  return true;
}

namespace {
struct ServiceOfScene : SceneState {
  GamesServiceClient* client = nullptr;
  bool active = false;
};
}  // namespace

const char* ServiceResult::StatusName(ServiceStatus status) {
  switch (status) {
    case ServiceStatus::Ok: return "ok";
    case ServiceStatus::Unavailable: return "unavailable";
    case ServiceStatus::TimedOut: return "timed out";
    case ServiceStatus::Refused: return "refused";
  }
  return "?";
}

double ServiceBackoff::Next(const ServiceResult& failure) {
  double wait = first_;
  for (int i = 0; i < tries_ && wait < cap_; ++i) wait *= 2;
  ++tries_;
  // The service's own hint wins, within an hour: a server cannot park a client for good.
  if (failure.retryAfterSeconds > 0) return std::min(failure.retryAfterSeconds, 3600.0);
  return std::min(wait, cap_);
}

void GamesService::Use(Scene& scene, GamesServiceClient* client) {
  ServiceOfScene& s = scene.State<ServiceOfScene>();
  s.client = client;
  s.active = false;
}
void GamesService::Activate() {
  if (Scene* scene = Scene::Current()) scene->State<ServiceOfScene>().active = true;
}
GamesServiceClient* GamesService::Active() {
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  const ServiceOfScene& s = scene->State<ServiceOfScene>();
  return s.active ? s.client : nullptr;
}
void GamesService::Pump(Scene& scene) {
  const ServiceOfScene& s = scene.State<ServiceOfScene>();
  if (s.active && s.client) s.client->Pump();
}

}  // namespace eng
