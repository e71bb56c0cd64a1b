#pragma once
#include <cstdint>
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/services/GamesService.h"

namespace game {

// A line of the end-of-run panel: where the run's score went and, with a games server,
// whether the server is still checking it or has verified it. Its object's label shows it.
class ScoreDestination : public eng::Behaviour {
 public:
  static void Describe(eng::FieldTable&) {}
  void OnEnable() override;
  void Update() override;
  // What the line says of `state` (`before`: no score asked for since the panel opened).
  static std::string Text(const eng::SubmissionState& state, bool before, const std::string& server);

 private:
  uint64_t openedAt_ = 0;  // the submission serial when the panel opened
  std::string shown_;
};

}  // namespace game
