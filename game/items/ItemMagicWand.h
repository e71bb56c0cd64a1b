#pragma once
#include <vector>

#include "engine/core/Curve.h"
#include "game/combat/ItemBase.h"

namespace game {

class Enemy;

// A wand of one primary colour with three charges. Each use sends one orb per wolf on
// screen that carries any of that colour: the orbs rise above the sheep, wait for each
// other, then swoop and slash their wolves.
class ItemMagicWand : public ItemBase {
 public:
  struct ProjectileData {
    eng::Ref<eng::GameObject> projectile;
    bool hasReachedApex = false;
  };

  // --- authored ---
  eng::Ref<eng::GameObject> projectileTemplate;
  float apexOffsetX = 120;
  float timeToApex = 0.6f;
  float timeToStrike = 0.35f;
  float moveToStrikeAcceleration = 9000;
  eng::Curve timeDilation = eng::Curve::WithZeroTangents({{0, 1}, {1, 1}});
  float maxScaleX = 1.6f, maxScaleY = 0.7f;
  float minDelay = 0.25f, maxDelay = 0.75f;
  float waitDriftSpeed = 5;
  float xLeftOffset = 50;
  float streakAngleDeviation = 25;
  float streakYDeviation = 10;
  eng::Curve streakOpacity = eng::Curve::WithZeroTangents({{0, 1}, {1, 0}});
  float slashTime = 0.3f;
  float slashMaxScaleX = 2;
  float streakMaxScaleX = 2;
  eng::Curve slashFadeOutOpacity = eng::Curve::WithZeroTangents({{0, 1}, {0.6f, 1}, {1, 0}});
  eng::Curve slashGrowCurve = eng::Curve::WithZeroTangents({{0, 0}, {0.4f, 1}, {1, 1}});

  // --- run-time state ---
  bool canRefire = true;
  int chargeCount = 3;
  int colorSelection = 0;  // 0 red, 1 green, 2 blue
  std::vector<ProjectileData> projectiles;

  static void Describe(eng::FieldTable& f);
  void Initialize(eng::Vec3 spawnPosition, eng::Vec3 landingPosition, float maxWorldHeight) override;
  bool CanUseItem() override;
  void Activate() override;
  void OnButtonEnabled(InventoryButtonController* button) override;

  // Whether a wolf of this current colour carries some of the wand's colour.
  bool Carries(eng::Color wolfColor) const;
  // Picks the wand's colour (0 red, 1 green, 2 blue) and shows it.
  void SetColorSelection(int selection);

 protected:
  void OnCreation() override;

 private:
  struct OrbPlan {
    eng::Ref<eng::GameObject> orb;
    eng::Curve x, y;
    eng::Ref<Enemy> target;
    int targetCount = 0;
    float delay = 0;
  };
  eng::Sequence Orb(OrbPlan plan);
  eng::Sequence Streak(eng::Ref<eng::SpriteRenderer> streak, float startTime);
  eng::Sequence CompletionWatch();
  void ShowCount();
  bool AnyRising() const;
  void ForgetOrb(const eng::GameObject* orb);
};

}  // namespace game
