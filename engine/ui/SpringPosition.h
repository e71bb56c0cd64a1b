#pragma once
#include <functional>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

// Pulls its object towards `target` (local position, or world with `worldSpace`), closing
// the same fraction of the gap each second whatever the frame rate; `strength` sets how
// fast. On arrival it lands exactly on the target, switches itself off and calls
// `onFinished`. Runs on real time unless told otherwise.
class SpringPosition : public Behaviour {
 public:
  Vec3 target{};
  float strength = 10;
  bool worldSpace = false;
  bool ignoreTimeScale = true;
  std::vector<std::function<void()>> onFinished;

  static constexpr float kArrivalDistance = 0.01f;

  static void Describe(FieldTable& f);
  // Starts (or redirects) the spring on `go`, adding one when it has none.
  static SpringPosition* Begin(GameObject* go, Vec3 target, float strength);

  void Update() override;
};

}  // namespace eng
