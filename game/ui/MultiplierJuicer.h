#pragma once
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class UIWidget;
class UITweener;
}  // namespace eng

namespace game {

// Makes the HUD's streak multiplier lively: each rise jitters, pops and grows the widget
// a little (up to a cap), flashes it through colours and leaves it breathing.
class MultiplierJuicer : public eng::Behaviour {
 public:
  float scaleFactor = 1.3f;
  float effectDuration = 0.4f;
  float colorCyclePeriod = 0.6f;
  float undulatePeriod = 1.2f;
  float undulateScaleFactor = 1.08f;
  std::vector<eng::Color> colors;
  bool changeColors = true;
  int poppingMaxOut = 10;
  bool pendingUpdate = false;
  int colorIndex = 0;
  int currentMultiplier = 0;
  eng::Vec3 originalScale{1, 1, 1};
  eng::Vec3 currentScale{1, 1, 1};
  eng::Vec3 originalRotation{};
  eng::Ref<eng::UIWidget> widget;
  bool doneWithPop = false;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  void UpdateMultiplier(int multiplier);
  void OnPauseStateChange(bool isPaused);

 private:
  eng::Sequence Jitter(int count, float duration);
  eng::Sequence Pop(int m);
  eng::Sequence Undulate();
  eng::Sequence ColorCycle(int m);
  eng::Sequence WaitForTween(eng::UITweener* tween);
  void ScaleTween(eng::Vec3 from, eng::Vec3 to, float duration, bool easeInOut);
  void Subscribe();
  int pauseToken_ = 0;
  bool subscribed_ = false;
};

}  // namespace game
