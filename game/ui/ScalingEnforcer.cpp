#include "game/ui/ScalingEnforcer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIRoot.h"
#include "game/world/CameraController.h"

namespace game {

namespace {
bool ParseCurve(const nlohmann::json& j, eng::Curve& out, std::string& error) { return eng::Curve::FromJson(j, out, error); }
}  // namespace

void ScalingEnforcer::Describe(eng::FieldTable& f) {
  f.Behaviour("spriteCamera", &ScalingEnforcer::spriteCamera, "Camera");
  f.Behaviour("CameraController", &ScalingEnforcer::cameraController, "CameraController");
  f.Object("spriteGameView", &ScalingEnforcer::spriteGameView);
  f.Behaviour("uiRoot", &ScalingEnforcer::uiRoot, "UIRoot");
  f.Int("minimumUIHeight", &ScalingEnforcer::minimumUIHeight, {1, 16384});
  f.Float("uiReferenceWidth", &ScalingEnforcer::uiReferenceWidth, {1, 16384});
  f.Custom("AspectToExtraY", &ScalingEnforcer::AspectToExtraY, &ParseCurve);
  f.Float("aspectRatioMagicNumber", &ScalingEnforcer::aspectRatioMagicNumber, {1, 100000});
  f.Objects("topEdgeObjects", &ScalingEnforcer::topEdgeObjects);
  f.Objects("bottomEdgeObjects", &ScalingEnforcer::bottomEdgeObjects);
}

float ScalingEnforcer::CameraAspect() const {
  const eng::Vec2 s = eng::Camera::ScreenSize();
  return s.x > 0 ? s.y / s.x : 0.0f;
}

void ScalingEnforcer::Update() {
  const float a = CameraAspect(), b = lastAspectRatio;
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::min());
  if (std::fabs(a - b) >= tolerance) Enforce();
}

void ScalingEnforcer::Enforce() {
  const eng::Vec2 screen = eng::Camera::ScreenSize();
  if (screen.x < 2 || screen.y < 2) return;
  const float aspect = CameraAspect();
  char buf[160];
  std::snprintf(buf, sizeof buf, "Enforce properties: PW = %g, PH = %g, A = %g, Magic = %g", screen.x, screen.y, aspect,
                aspectRatioMagicNumber);
  eng::Log::Info(buf);
  const eng::Vec3 view = spriteGameView ? spriteGameView->position() : eng::Vec3{};
  std::snprintf(buf, sizeof buf, "Game view position: (%.1f, %.1f, %.1f)", view.x, view.y, view.z);
  eng::Log::Info(buf);

  // The camera's half-height that shows exactly the field's width.
  const float size = aspect * aspectRatioMagicNumber;
  CameraController* ctl = cameraController.get();
  if (ctl) ctl->SetDefaultSize(size);
  // The interface gets at least its authored width (and never less than its authored
  // height), so no panel is ever cut at a side.
  if (eng::UIRoot* root = uiRoot.get()) {
    root->manualHeight = std::max(minimumUIHeight, static_cast<int>(aspect * uiReferenceWidth));
    const float half = root->activeHeight() / 2;
    for (auto& g : topEdgeObjects)
      if (g) g->SetLocalPosition({g->localPosition().x, half, g->localPosition().z});
    for (auto& g : bottomEdgeObjects)
      if (g) g->SetLocalPosition({g->localPosition().x, -half, g->localPosition().z});
  }
  const float widthOverHeight = 1.0f / aspect;
  const eng::Vec3 pos{view.x + size / aspect, view.y + size + AspectToExtraY.Evaluate(widthOverHeight), view.z};
  if (ctl) {
    ctl->SetStartPos(pos);
    ctl->StepTowardsTargets(true);
  } else if (eng::Camera* cam = spriteCamera.get()) {
    cam->orthographicSize = size;
    cam->gameObject()->SetPosition(pos);
  }
  lastAspectRatio = aspect;
}

}  // namespace game
