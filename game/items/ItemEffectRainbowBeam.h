#pragma once
#include <array>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "game/world/GradientEffect.h"

namespace eng {
class ParticleEmitter;
class SoundSource;
class SpriteRenderer;
}  // namespace eng

namespace game {

// What the rainbow's data authors, and only that: its sprites, emitters, curves, timings,
// colours and hum. `ItemEffectRainbowBeam::Describe` lists exactly these; what a show
// keeps while it runs is private.
struct ItemEffectRainbowBeamSettings {
  eng::Ref<eng::SpriteRenderer> innerBeamBase, innerBeamStretch, outerBeamBase, outerBeamStretch;
  eng::Ref<eng::SpriteRenderer> edgeShimmerTop, edgeShimmerBottom, wrapEffect;
  eng::Ref<eng::SpriteRenderer> glowBall;
  eng::Ref<eng::ParticleEmitter> dashSparkle, longSparkle, crescent, yellowLine;  // each optional
  eng::Curve formingInnerAlphaCurve, formingInnerScaleYCurve;
  eng::Curve formingOuterAlphaCurve, formingOuterScaleYCurve;
  eng::Curve formingTimeScale, outroTimeScale;
  eng::Curve outerBeamUndulate;
  float beamHorizontalGrowthRate = 100;
  float timeOutroSlowDown = 0.5f;
  float timeOutroFade = 0.5f;
  float timeInnerForming = 0.33f;
  float timeOuterForming = 0.33f;
  float timeExtrasFadeIn = 0.1f;
  float timeHoldFull = 3;
  float timeRestore = 0.2f;
  float undulateFactor = 0.1f;
  float extraFadeTimeWait = 0.2f;
  eng::Ref<eng::SoundSource> rainbowHum;
  GradientEffect::GradientEffectOptions effectGradientOptions;
  float colorCyclePeriod = 0.1f;
  std::vector<eng::Color> gradientCycleColors;
  // How far the inner beam's white leans towards the sheep's rainbow colour of the moment.
  float innerTintAmount = 0.5f;
  // Depth of the darkening behind the beam: behind the wolves, the sheep and their effects,
  // in front of the scenery and the animals.
  float overlayZ = 5;
  bool DEBUG = false;
};

// The rainbow's show on the sheep: the screen darkens, an inner and an outer beam form and
// stretch across the field, shimmer and sparkle while the sheep's wool runs through the
// rainbow, the wolves' pace bends, and at the end a white flash takes every wolf left.
class ItemEffectRainbowBeam : public eng::Behaviour, public ItemEffectRainbowBeamSettings {
 public:
  // The show is on, from its start to the screen given back.
  bool running() const { return running_; }
  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void LateUpdate() override;

  void Run();
  // Running, and the sheep's active item is still a rainbow beam.
  bool IsRunning() const;
  void CancelTimeRequest() {}
  // Ends the show at once and puts everything it touched back (a new run or round).
  void Stop();

 private:
  struct Moved {
    eng::Ref<eng::GameObject> object;
    eng::Vec3 position;
  };
  eng::Sequence RunSequence();
  // The show's phases, in their order.
  void ShowBeamPieces();
  void StartHum();
  bool FormInnerBeam(float t);
  void BeginFullBeam();
  bool FadeInExtras(float t);
  bool HoldGoesOn();
  void StopSparkles();
  bool BendPaceBack(float t);
  void StartWhiteFlash();
  void FlashTakesTheWolves();
  void LiftTheDarkness();
  void SettleTheField();
  void EndItem();
  bool HumPlays() const;
  static bool Fading();
  static bool SheepDead();
  double humStart_ = 0;
  float humLength_ = 0;
  eng::Sequence OuterBeamSequence();
  eng::Sequence ColorCycle();
  eng::SequenceName<> colorCycle_ = DeclareSequence<&ItemEffectRainbowBeam::ColorCycle>("ColorCycle");
  eng::SequenceName<> outerBeam_ = DeclareSequence<&ItemEffectRainbowBeam::OuterBeamSequence>("OuterBeam");
  std::array<eng::SpriteRenderer*, 4> Pieces() const;
  void DarkenScreen();
  void RestoreScreen();
  void HideAll();
  void SheepColor(eng::Color c);

  // Measured at creation: the pieces' rest scales and opacities.
  float innerBeamBaseScaleY_ = 1, innerBeamStretchScaleY_ = 1, outerBeamBaseScaleY_ = 1, outerBeamStretchScaleY_ = 1;
  float innerBeamBaseAlpha_ = 1, innerBeamStretchAlpha_ = 1, outerBeamBaseAlpha_ = 1, outerBeamStretchAlpha_ = 1;
  bool running_ = false;
  eng::Vec3 pieceScales_[4];
  bool scalesSaved_ = false;
  std::vector<Moved> moved_;  // the overlay and the background's mist and snow, with their places
  eng::Color rememberedColor_{0, 0, 0, 1};
  bool colorSaved_ = false;
  bool shaking_ = false;
  bool darkened_ = false;  // from the darkening to the white flash
};

}  // namespace game
