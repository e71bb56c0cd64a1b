#pragma once
#include <functional>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/platform/Input.h"

namespace eng {

class Camera;

// The UI's camera (a Camera on the same object, usually drawing only the "UI" layer) and
// the touch router. Its size follows the UI root, so UI units are world units of this
// camera. Once per frame, before other updates, every touch goes to the topmost enabled
// UI collider under it: press on the way down, release on the way up, click when both
// happen on the same collider, transit when a held touch slides onto or off a collider,
// drag to the pressed object, and hover for the mouse. A touch that starts on no UI
// collider belongs to the world: the fallthrough callbacks hear it.
class UICamera : public Behaviour {
 public:
  UICamera() : Behaviour(BehaviourKind::UICamera) {}
  bool useMouse = true;
  bool useTouch = true;

  static void Describe(FieldTable& f);

  Camera* camera() const;
  Vec3 ScreenToUI(Vec2 screen) const;
  Vec2 UIToScreen(Vec3 ui) const;

  int ExecutionOrder() const override { return -500; }
  void Awake() override;
  void Update() override;

  // --- routing state of the scene being run, shared by its UI cameras ---
  static GameObject* hoveredObject();
  // The object the last touch went down on (nullptr after a touch on nothing): what a
  // text field watches to know it has the focus.
  static GameObject* selectedObject();
  static void SetSelectedObject(GameObject* g);
  // The object of the topmost enabled UI collider at a screen point, over all UI cameras.
  static GameObject* Raycast(Vec2 screen);
  static bool IsPointerOverUI(Vec2 screen) { return Raycast(screen) != nullptr; }
  // Whether the touch with this finger id went down on a UI collider (true through the
  // frame it ends in): game code leaves such touches alone.
  static bool TouchTakenByUI(int fingerId);
  static bool AnyTouchTakenByUI();
  static GameObject* PressedObject(int fingerId);
  // The touch being delivered right now, for receivers that need its position.
  static Vec2 currentTouchPosition();
  static int currentTouchId();
  static UICamera* currentCamera();
  // Hears every touch of the scene that starts on no UI collider.
  static void AddFallthrough(Scene& scene, std::function<void(const Touch&)> callback);
  // Forgets every touch, hover and selection of the scene being run.
  static void ResetRouting();

 private:
  static void Route(Scene& scene);
};

}  // namespace eng
