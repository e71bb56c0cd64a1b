#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"

namespace eng {
class ParticleEmitter;
class SoundSource;
class SpriteRenderer;
}  // namespace eng

namespace game {

class Enemy;

// The roots' show: a row of trees rises across the field, fireflies drift over it, and a
// glowing circle opens where each wolf will be; when it springs, vines hold the wolf until
// they crack and shatter.
class ItemEffectEntanglingRoots : public eng::Behaviour {
 public:
  enum class EntangleStage : int { None = 0, CircleGrow = 1, Entrap = 2, Breaking = 3 };

  EntangleStage stage = EntangleStage::None;
  eng::Ref<eng::GameObject> vinesTemplate, treeShort, treeTall;
  int treeCount = 5;
  eng::Ref<eng::ParticleEmitter> firefliesParticleSystem;
  float fireflySpeed = 400;
  eng::Curve summonCircleRotationCurve, summonCircleOpacityCurve, summonCircleScaleCurve;
  float summonCircleRotationRate = 4;
  eng::Curve vinesOverlayOpacityCurve, treeEnterOpacityCurve, treeExitOpacityCurve, treeScaleCurve;
  float timeToAllTreesVisible = 0.6f;
  float timeToTreeFullOpacity = 0.3f, timeToTreeFullScale = 0.45f;
  float timeToTrapSpring = 0.8f;
  float timeSpentEntangled = 3;
  float timeToBreakVines = 0.6f;
  float timeToFadeOutTrees = 0.6f;
  float timeTreeFullOpacity = 3;
  float timeToSummonCircleFull = 0.5f;
  float timeToSummonCircleFadeOut = 0.4f;
  float timeToAllSummonCirclesVisible = 0.5f;
  eng::Ref<eng::SoundSource> rootsSound;
  std::vector<eng::Ref<eng::SpriteRenderer>> trees;
  std::vector<eng::Ref<eng::GameObject>> vines;
  bool running = false;
  bool DEBUG = false;

  static void Describe(eng::FieldTable& f);
  void Awake() override;

  static bool CanEntangleEnemy(const Enemy* e);
  void Run();
  bool IsRunning() const { return running; }

 private:
  eng::Sequence RunSequence();
  eng::Sequence Tree(eng::Ref<eng::GameObject> tree, float delay);
  eng::Sequence Trap(eng::Ref<eng::GameObject> trap, eng::Ref<Enemy> wolf, float speed, float delay);
  eng::Sequence Spin(eng::Ref<eng::SpriteRenderer> circle);
};

}  // namespace game
