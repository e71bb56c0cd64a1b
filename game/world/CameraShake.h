#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// Shakes the camera's object for impacts: it springs the camera to random offsets around
// where it stood until the shake's time runs out, then springs it back to rest.
class CameraShake : public eng::Behaviour {
 public:
  float defaultStrength = 50;
  float defaultTime = 3;         // seconds
  float defaultMagnitude = 0.3f;  // world units
  bool onlyAlongXY = true;        // offsets in the screen plane only

  float time = 0;  // seconds of the running shake; negative: until Stop()
  float magnitude = 0;
  float strength = 0;
  bool shaking = false;
  eng::Vec3 unshookPosition;
  eng::Vec3 targetOffset;

  static void Describe(eng::FieldTable& f);

  void Begin() { Begin(defaultTime, defaultMagnitude, defaultStrength); }
  void Begin(float inTime, float inMagnitude, float inStrength);
  // Ends the shake after the current spring movement.
  void Stop() { time = 0; }
  bool IsShaking() const { return shaking; }

  // The scene's shaker (the registry's entry), or nullptr.
  static CameraShake* Main();

 private:
  eng::Sequence ShakeSequence();
  bool SpringMoving() const;
  eng::SequenceHandle running;
};

}  // namespace game
