#include "game/ui/ScoreDestination.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UILabel.h"

namespace game {

namespace {

// "https://scores.example.org:8443/x" reads as "scores.example.org:8443".
std::string HostOf(const std::string& url) {
  std::string s = url;
  if (const size_t scheme = s.find("://"); scheme != std::string::npos) s = s.substr(scheme + 3);
  if (const size_t slash = s.find('/'); slash != std::string::npos) s = s.substr(0, slash);
  return s;
}

}  // namespace

std::string ScoreDestination::Text(const eng::SubmissionState& state, bool before, const std::string& server) {
  using Where = eng::SubmissionState::Where;
  if (before || state.where == Where::None)
    return server.empty() ? "Your score is kept on this device's boards"
                          : "Your score goes to this device's boards and the world boards at " + HostOf(server);
  switch (state.where) {
    case Where::Local:
      if (server.empty() || state.reason.empty()) return "Saved to this device's boards";
      return "Saved to this device's boards only: " + state.reason;
    case Where::Outbox: return "Saved on this device; it goes to the world boards when " + HostOf(server) + " answers";
    case Where::Pending: return "Sent to the world boards: pending while the server checks its replay";
    case Where::Verified:
      // Where the player stands there, once the server said.
      if (state.worldRank > 0 && state.worldTotal > 0)
        return "Verified: #" + std::to_string(state.worldRank) + " of " + std::to_string(state.worldTotal) +
               " on the world boards at " + HostOf(server);
      return "Verified: on the world boards at " + HostOf(server);
    case Where::Rejected: return "Not on the world boards: " + (state.reason.empty() ? std::string("refused") : state.reason);
    default: return "";
  }
}

void ScoreDestination::OnEnable() {
  eng::GamesServiceClient* client = eng::GamesService::Active();
  openedAt_ = client ? client->LastSubmission().serial : 0;
  shown_.clear();
  Update();
}

void ScoreDestination::Update() {
  eng::GamesServiceClient* client = eng::GamesService::Active();
  auto* label = gameObject()->GetBehaviour<eng::UILabel>();
  if (!label) return;
  const eng::SubmissionState state = client ? client->LastSubmission() : eng::SubmissionState{};
  const std::string text = client ? Text(state, state.serial == openedAt_, client->ServerAddress()) : "";
  if (text != shown_) {
    shown_ = text;
    label->SetText(text);
  }
}

}  // namespace game
