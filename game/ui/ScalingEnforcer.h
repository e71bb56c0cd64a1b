#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"

namespace eng {
class Camera;
class UIRoot;
}  // namespace eng

namespace game {

class CameraController;

// The one place that fits the field and the interface to the window: the world camera
// always shows the field's whole width, and the interface always has room for its
// authored width, whatever the window's shape; a change of shape re-fits on the next frame.
class ScalingEnforcer : public eng::Behaviour {
 public:
  eng::Ref<eng::Camera> spriteCamera;
  eng::Ref<CameraController> cameraController;
  eng::Ref<eng::GameObject> spriteGameView;  // its position is the bottom left of the field
  eng::Ref<eng::UIRoot> uiRoot;
  int minimumUIHeight = 720;              // UI units
  float uiReferenceWidth = 1280;          // UI units the panels are laid out across
  eng::Curve AspectToExtraY;              // camera aspect (width / height) -> world units upward
  float aspectRatioMagicNumber = 760;     // half the field's width, world units
  float lastAspectRatio = 0;
  // Objects that belong at the screen's top or bottom edge (the vignette's two shades):
  // placed there on every fit, however tall the interface is.
  std::vector<eng::Ref<eng::GameObject>> topEdgeObjects, bottomEdgeObjects;

  static void Describe(eng::FieldTable& f);
  int ExecutionOrder() const override { return -500; }  // before anything reads the framing
  void Awake() override { Enforce(); }
  void Update() override;

  // Pixel height over pixel width of the world camera's screen.
  float CameraAspect() const;
  void Enforce();
};

}  // namespace game
