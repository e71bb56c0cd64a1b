#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "game/frame/PennerTweenOptions.h"

namespace game {

// Slides its object from a start to an end position with one of the game's ease curves,
// forward or back, on game time or on real time (so it moves while paused).
class PennerTween : public eng::Behaviour {
 public:
  struct PlatformOptionsOverride {
    bool useOverride = false;
    std::string platformForOverride;
    PennerTweenOptions overrideOptions;
  };

  PennerTweenOptions options;
  PlatformOptionsOverride platformOverrideOptions;
  bool hasStarted = false;
  bool hasGatheredValues = false;
  bool isReversed = false;
  // How much faster every tween of the scene being run plays (the mode's pace).
  static float& timeScale();
  // The platform this build runs on, for the per-platform override.
  static inline std::string currentPlatform = "desktop";

  static void Describe(eng::FieldTable& f);
  static PennerTween* Begin(eng::GameObject* go, const PennerTweenOptions& inOptions);

  PennerTweenOptions& Options();
  bool isActive() const { return isActive_; }
  bool isAtStartLocation() const { return isAtStartLocation_; }

  void ActivateForward();
  void ActivateReverse();
  void Activate();

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  eng::Vec3 CurrentPosition() const;
  void SetPosition(eng::Vec3 p);
  eng::Sequence Run(eng::Vec3 from, eng::Vec3 to);
  bool optionsComing_ = false;  // Begin is attaching it: its options come right after
  bool isActive_ = false;
  bool isAtStartLocation_ = false;
};

}  // namespace game
