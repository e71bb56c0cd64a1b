#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class SoundSource;
class SpriteAnimation;
}  // namespace eng

namespace game {

class Enemy;

// One fairy: hovers on a looping path above the sheep and, every few seconds, throws a
// fireball at the wolf nearest the sheep; after its casts it shrinks away.
class ItemEffectFairy : public eng::Behaviour {
 public:
  // --- authored ---
  int strikes = 6;
  float strikeCooldown = 4;
  float rangeAsPlayerPct = 0.6f;
  eng::Ref<eng::GameObject> fireballEffectTemplate, fireballExplosionTemplate;
  eng::Ref<eng::SoundSource> castingAudioClip;
  eng::Ref<eng::SpriteAnimation> fairySpriteAnim;
  std::string fairyFlyClip = "Fly", castClip = "Cast", happyClip;
  eng::Vec3 offsetOnTarget{-40, 110, 0};

  // --- run-time state ---
  bool hitShootEvent = false;
  eng::Ref<eng::GameObject> activeFireball;
  bool running = false;
  eng::Ref<Enemy> chosenTarget;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void OnDestroy() override;

  void Run();
  void Shoot();
  bool IsRunning() const { return running; }
  static int FairyCount();

 private:
  eng::Sequence FairySequence();
  eng::Sequence Fireball(eng::Ref<Enemy> target);
  void PlayClip(const std::string& clip);
};

}  // namespace game
