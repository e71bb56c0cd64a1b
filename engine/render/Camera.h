#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/OrthoCamera.h"

namespace eng {

// An orthographic camera looking down +z from its object's position. Screen coordinates
// are pixels with the origin at the bottom left and y up.
class Camera : public Behaviour {
 public:
  Camera() : Behaviour(BehaviourKind::Camera) {}
  float orthographicSize = 360;  // half the visible height, in world units
  float depth = 0;               // cameras draw in increasing depth
  std::vector<std::string> cullingMask;  // layer names drawn; empty draws every layer
  bool clearBackground = false;
  Color backgroundColor{0.45f, 0.7f, 0.9f, 1};

  static void Describe(FieldTable& f);

  // The screen of the scene being run (what its cameras draw to).
  static Vec2 ScreenSize();
  Vec2 screenSize() const;  // the screen of this camera's scene

  float aspect() const;
  float pixelsPerUnit() const;  // screen pixels per world unit
  Vec2 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec2 screen, float z = 0) const;
  Rect VisibleWorldRect() const;
  Ray ScreenPointToRay(Vec2 screen) const;
  OrthoCamera Projection() const;  // the maths of this camera at this moment
  bool DrawsLayer(int layer) const;

  static std::vector<Camera*> AllActive(const class Scene& scene);  // in drawing order
  static void AllActive(const class Scene& scene, std::vector<Camera*>& out);

 private:
  mutable std::vector<std::string> maskNames_;  // the cullingMask the numbers below were made from
  mutable std::vector<int> maskLayers_;
};

}  // namespace eng
