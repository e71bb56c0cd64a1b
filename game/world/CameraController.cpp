#include "game/world/CameraController.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/frame/GameStateManager.h"
#include "game/world/CameraShake.h"

namespace game {

namespace {
bool ParseCurve(const nlohmann::json& j, eng::Curve& out, std::string& error) { return eng::Curve::FromJson(j, out, error); }
}  // namespace

void CameraController::Describe(eng::FieldTable& f) {
  f.Float("positionSmoothTime", &CameraController::positionSmoothTime, eng::kSecondsRange);
  f.Float("positionMaxSpeed", &CameraController::positionMaxSpeed, {0, 1e6});
  f.Float("sizeSmoothTime", &CameraController::sizeSmoothTime, eng::kSecondsRange);
  f.Float("sizeMaxSpeed", &CameraController::sizeMaxSpeed, {0, 1e6});
  f.Vec3("MenuPos", &CameraController::MenuPos, eng::kPositionRange);
  f.Custom("MenuPosXByAspect", &CameraController::MenuPosXByAspect, &ParseCurve);
  f.Custom("CameraSizeFactorByAspect", &CameraController::CameraSizeFactorByAspect, &ParseCurve);
  f.Behaviour("Camera", &CameraController::camera, "Camera");
  f.Behaviour("CameraShake", &CameraController::cameraShake, "CameraShake");
}

void CameraController::Awake() {
  // The smoothers get copies, so changing these fields after Awake has no effect on the movement.
  smoothPosition.smoothTime = positionSmoothTime;
  smoothPosition.maxSpeed = positionMaxSpeed;
  smoothSize.smoothTime = sizeSmoothTime;
  smoothSize.maxSpeed = sizeMaxSpeed;
  // An authored reference wins; otherwise the behaviour on the same object is used.
  if (!camera) camera = eng::Ref<eng::Camera>(gameObject()->GetBehaviour<eng::Camera>());
  if (!cameraShake) cameraShake = eng::Ref<CameraShake>(gameObject()->GetBehaviour<CameraShake>());
  startPos = gameObject()->position();
  if (eng::Camera* c = camera.get()) defaultSize = c->orthographicSize;
}

void CameraController::SetStartPos(eng::Vec3 p) {
  startPos = p;
  char buf[128];
  std::snprintf(buf, sizeof buf, "Setting StartPos: (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  eng::Log::Info(buf);
}

void CameraController::SetDefaultSize(float s) {
  defaultSize = s;
  char buf[64];
  std::snprintf(buf, sizeof buf, "Setting DefaultSize: %g", s);
  eng::Log::Info(buf);
}

float CameraController::Aspect() const {
  const eng::Camera* c = camera.get();
  // Without a camera a 16:9 screen is assumed, so the curves can still be evaluated.
  return c ? c->aspect() : 16.0f / 9.0f;
}

float CameraController::MenuSize() const { return defaultSize * CameraSizeFactorByAspect.Evaluate(Aspect()); }

eng::Vec3 CameraController::CorrectedMenuPos() const {
  const float menu = MenuSize();
  // Scales x against the size change: with a default size of 5, a menu size of 4 and MenuPos.x of
  // 2, x becomes 2.5 before the curve's offset is added. A menu size of 0 leaves x unscaled to
  // avoid the division.
  const float x = menu != 0 ? MenuPos.x * defaultSize / menu : MenuPos.x;
  return {x + MenuPosXByAspect.Evaluate(Aspect()), MenuPos.y, MenuPos.z};
}

void CameraController::StepTowardsTargets(bool inForce) {
  eng::Camera* c = camera.get();
  if (!c) return;
  eng::Vec3 targetPos = startPos;
  float targetSize = defaultSize;
  const eGameStateType focused = GameStateManager::GetFocusedGameStateType();
  if (focused == eGameStateType::Title || focused == eGameStateType::MainMenu ||
      focused == eGameStateType::ChallengeOptions) {
    targetPos = CorrectedMenuPos();
    // With a default size of 5 and a factor of 1.2 this gives 6, which the limit below brings back
    // to 5.
    targetSize = MenuSize();
  }
  // The menu framing never shows more than play does.
  targetSize = std::min(defaultSize, targetSize);
  const CameraShake* shake = cameraShake.get();
  const bool shaking = shake && shake->IsShaking();
  const float dt = eng::Time::deltaTime();
  if (inForce) {
    // A running shake keeps control of the position, so even a forced step then changes only the
    // size.
    if (!shaking) {
      gameObject()->SetPosition(targetPos);
      // Clears the smoother after the jump, so that motion built up earlier does not carry into
      // the next smoothed step.
      smoothPosition.ResetState();
    }
    c->orthographicSize = targetSize;
    smoothSize.ResetState();
    return;
  }
  // The position waits until the shake is over and then eases from wherever the object is; the
  // size goes on easing meanwhile.
  if (!shaking) gameObject()->SetPosition(smoothPosition.SmoothDamp(gameObject()->position(), targetPos, dt));
  c->orthographicSize = smoothSize.SmoothDamp(c->orthographicSize, targetSize, dt);
}

}  // namespace game
