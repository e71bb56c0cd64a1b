#include "GameReplayChecker.h"

#include <vector>

#include "Crypto.h"
#include "app/Replay.h"
#include "engine/core/UtcDate.h"
#include "game/frame/eGameStateType.h"

namespace svc {

// The board a run of this kind counts on (Easy runs count on Challenge's, as at home).
static std::string BoardOfMode(int mode) {
  switch (static_cast<game::eGameStateType>(mode)) {
    case game::eGameStateType::Challenge:
    case game::eGameStateType::Easy: return "challenge";
    case game::eGameStateType::Insanity: return "insanity";
    default: return "mode " + std::to_string(mode);
  }
}

ReplayOutcome GameReplayChecker::Check(const std::string& bytes) {
  ReplayOutcome o;
  std::vector<uint8_t> raw(bytes.begin(), bytes.end());
  app::Replay replay;
  std::string error;
  if (!app::DecodeReplay(raw, replay, error)) {
    o.reason = error;
    return o;
  }
  o.readable = true;
  o.version = replay.gameVersion;
  o.mode = BoardOfMode(replay.mode);
  // The day's run counts on the daily board of its day, whatever rules it was played by.
  if (replay.dailyDay >= 0) {
    o.mode = "daily";
    o.day = eng::utc::FormatDate(replay.dailyDay);
  }
  // The run itself, whatever bytes carried it: the same run sent twice is caught.
  std::vector<uint8_t> canonical = app::EncodeReplay(replay);
  o.runHash = Sha256(std::string(canonical.begin(), canonical.end()));
  if (o.version != TUFTON_VERSION) return o;  // the judge refuses it; nothing to simulate
  app::VerifyOptions opt;
  opt.dataDir = dataDir_;
  app::VerifyResult r = app::VerifyReplay(replay, opt);
  o.score = r.score;
  o.round = r.round;
  o.kills = r.kills;
  o.hashesMatch = r.ok;
  o.firstBadStep = r.firstBadStep;
  if (!r.ok) o.reason = r.reason;
  return o;
}

std::vector<std::string> GameReplayChecker::KnownVersions() const { return {TUFTON_VERSION}; }

}  // namespace svc
