#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class Camera;
class Material;
class SpriteRenderer;
}  // namespace eng

namespace game {

class Entity;

// When its actor changes colour, a soft band sweeps up over the sprite on screen, the new
// colour rising under the old one. The sprite's material does the drawing (a colour wipe
// measured in screen pixels); this drives its parameters.
class GradientEffect : public eng::Behaviour {
 public:
  struct GradientEffectOptions {
    float rangeInPixels = 30;  // height of the soft band
    float sinMagnitude = 1;
    float sinPhase = 0.25f;
    float maxHeight = 180;  // height swept
    float speed = 1000;     // pixels per second
  };

  GradientEffectOptions gradientOptions;
  float distanceCovered = 0;
  bool running = false;
  float percentComplete = 0;
  // Pixel values are authored for a field seen at this many screen pixels per world unit
  // (720 pixels for its 855-unit height); other screens scale them so the sweep always
  // covers the same part of the sprite.
  float referencePixelsPerUnit = 720.0f / 855.0f;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  // Back to the authored options (an effect may have lent the sweep others).
  void ResetOptions();

  eng::SpriteRenderer* WorldSprite() const { return worldSprite.get(); }

 private:
  void OnColorChanged(eng::Color previousSprite, eng::Color newSprite, eng::Color previousTrue, eng::Color newTrue);
  eng::Material* material() const;
  eng::Ref<eng::SpriteRenderer> worldSprite;
  eng::Ref<Entity> entity;
  int token = -1;
  // The authored options, copied into gradientOptions on creation.
  float rangeInPixels_ = 30, sinMagnitude_ = 1, sinPhase_ = 0.25f, maxHeight_ = 180, speed_ = 1000;
};

}  // namespace game
