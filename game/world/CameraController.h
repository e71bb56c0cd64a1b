#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "game/frame/SmoothingParameters.h"

namespace eng {
class Camera;
}

namespace game {

class CameraShake;

// Moves the world camera between the play framing (set by the screen fit) and the menu
// framing, smoothly, leaving the position to the shaker while a shake runs.
class CameraController : public eng::Behaviour {
 public:
  SmoothingParameters smoothPosition;
  SmoothingParameters smoothSize;
  // Authored halves of the two smoothing states.
  float positionSmoothTime = 0.35f, positionMaxSpeed = 5000;
  float sizeSmoothTime = 0.35f, sizeMaxSpeed = 3000;
  eng::Vec3 MenuPos;
  eng::Curve MenuPosXByAspect;          // aspect -> world units
  eng::Curve CameraSizeFactorByAspect;  // aspect -> factor of DefaultSize
  eng::Ref<eng::Camera> camera;
  eng::Ref<CameraShake> cameraShake;

  static void Describe(eng::FieldTable& f);
  int ExecutionOrder() const override { return -600; }  // ready before the screen fit sets it
  void Awake() override;
  void LateUpdate() override { StepTowardsTargets(false); }

  eng::Vec3 StartPos() const { return startPos; }
  void SetStartPos(eng::Vec3 p);
  float DefaultSize() const { return defaultSize; }
  void SetDefaultSize(float s);
  float Aspect() const;  // width / height
  float MenuSize() const;
  eng::Vec3 CorrectedMenuPos() const;

  // One step towards the framing of the focused state; with inForce, straight there.
  void StepTowardsTargets(bool inForce);

 private:
  eng::Vec3 startPos;
  float defaultSize = 427.5f;
};

}  // namespace game
