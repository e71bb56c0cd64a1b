#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class SpriteRenderer;
class UISprite;
}

namespace game {

// The full-screen overlay that dims or blacks out the screen: pause, background switches,
// the sheep's death, the menu. One fade at a time; a new one starts from where the last
// one stands. The overlay can also be drawn inside the field (`worldSprite`), so that
// something of the field can stand in front of it: the dying sheep does.
class FadeController : public eng::Behaviour {
 public:
  eng::Ref<eng::UISprite> sprite;
  eng::Ref<eng::SpriteRenderer> worldSprite;  // the same overlay among the field's sprites
  bool inWorld = false;
  bool isFading = false;
  eng::Vec3 originalPosition;
  float targetOpacity = 0;
  float time = 0;
  float startOpacity = 0;
  bool useRealTime = false;
  eng::Color targetColor{0, 0, 0, 1};
  eng::Color startColor{0, 0, 0, 1};

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void LateUpdate() override;
  // Draws the overlay in the field from now on, until ResetPositions; returns its z there,
  // so a caller can stand in front of it. Without a field sprite it stays over the UI.
  float MoveIntoWorld();
  // Back over the UI, as before MoveIntoWorld.
  void LeaveWorld();

  float currentOpacity() const;
  void Fade(float inTargetOpacity, float inTime) { Fade(inTargetOpacity, inTime, false); }
  void Fade(float inTargetOpacity, float inTime, bool inUseRealTime);
  void FadeColor(eng::Color inTargetColor, float inTime) { FadeColor(inTargetColor, inTime, false); }
  void FadeColor(eng::Color inTargetColor, float inTime, bool inUseRealTime);
  void ChangeOpacity(float opacity);
  void ChangeColor(eng::Color color);

  // Every overlay in the scene.
  static void HideAll();
  static void ResetPositions();
  // The overlay on the object tagged "Fade".
  static FadeController* Main();

 private:
  void CoverScreen();
  void ShowOverlay();
  eng::Sequence FadeSequence();
  eng::Sequence FadeColorSequence();
  eng::SequenceName<> fade_ = DeclareSequence<&FadeController::FadeSequence>("Fade");
  eng::SequenceName<> fadeColor_ = DeclareSequence<&FadeController::FadeColorSequence>("FadeColor");
  float StepTime(double& lastReal) const;
};

}  // namespace game
