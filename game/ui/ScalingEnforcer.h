#pragma once
#include <string>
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

// Where one interface object goes on a screen taller than the 1280 x 720 band the panels
// are laid out in. Rows tied to an edge always keep to the screen's real edge; on a phone
// held upright (the band then a thin strip across the middle) the play screen's rows also
// regroup there and grow, and the centred panels grow, to stay readable.
struct PortraitPlacement {
  std::string path;       // the object, "/UI Root/..."
  int edge = 0;           // +1: moves with the screen's top edge, -1: with its bottom, 0: stays
  bool hasPosition = false;
  eng::Vec2 position;     // its place in portrait (before the edge's move); else its own
  float scale = 1;        // times its own scale
  float slide = 0;        // times its tween's slide distance; 0: the scale
  bool touch = true;      // false: its controls take no touches while the placement holds
  bool hidden = false;    // true: left out while the placement holds
};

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
  // From this camera aspect (height over width) up, the portrait placements apply.
  float portraitAspect = 1.3f;
  std::vector<PortraitPlacement> portraitLayout;
  // A sideways phone: a screen under this many CSS pixels high (and wide enough) takes the
  // compact placements, which grow text and controls to what a finger and an eye need
  // there. 0: never.
  float compactHeight = 0;
  float compactAspect = 2;  // and at least this wide (width over height): room for the grown rows
  std::vector<PortraitPlacement> compactLayout;

  static void Describe(eng::FieldTable& f);
  int ExecutionOrder() const override { return -500; }  // before anything reads the framing
  void Awake() override { Enforce(); }
  void Update() override;

  // Pixel height over pixel width of the world camera's screen.
  float CameraAspect() const;
  void Enforce();
  bool InPortrait() const { return inPortrait; }
  bool InCompact() const { return inCompact; }

 private:
  // What an object of the portrait layout looks like as authored, to go back to.
  struct Authored {
    eng::Ref<eng::GameObject> object;
    eng::Vec3 position, scale;
    bool hasTween = false;
    eng::Vec3 tweenStart, tweenEnd;
    bool active = true;
  };
  enum class Shape { Usual, Portrait, Compact };
  Shape ShapeNow() const;
  void PlaceForShape(Shape shape, float extra);
  static std::vector<Authored> TakeAuthored(eng::Scene* scene, const std::vector<PortraitPlacement>& layout);
  static void Place(const std::vector<Authored>& authored, const std::vector<PortraitPlacement>& layout, bool apply,
                    float extra);
  std::vector<Authored> authored, authoredCompact;
  bool taken = false;
  bool inPortrait = false, inCompact = false;
};

}  // namespace game
