#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

class Player;

// The sheep's beam: it deals its damage once, in the frame it switches on, then stays
// visible for a while during which no other beam can fire.
class Beam : public eng::Behaviour {
 public:
  std::vector<std::function<void(bool newState)>> OnBeamStateChange;
  float normalSpriteOpacity = 0.7f;
  float normalSpriteOpacityDarkColors = 1.0f;
  float maxGlowballOpacity = 0.75f;
  float maintainBeamTime = 1.33f;
  eng::Ref<Player> ownerPlayer;
  std::string fireSource = "fire";  // sound bank name
  eng::Ref<eng::SpriteRenderer> additiveSprite;
  eng::Ref<eng::SpriteRenderer> glowballSprite;
  eng::Ref<eng::SpriteRenderer> normalSprite;
  bool currentState = true;
  bool _alwaysKillMode = false;

  static void Describe(eng::FieldTable& f);
  void Awake() override;

  bool isEnabled() const { return currentState; }
  bool alwaysKillMode() const { return _alwaysKillMode; }
  eng::Color color() const;
  void SetColor(eng::Color v);
  void SetEnabled(bool newState, eng::Color newColor);
  // Shows the sprites exactly while the beam is on (after something enabled them wholesale).
  void ShowSpritesForState();

 private:
  eng::Sequence DealDamageAndMaintainBeam();
  eng::Sequence GlowballFade();
  void PlayBeamClip(eng::SpriteRenderer* s);
};

}  // namespace game
