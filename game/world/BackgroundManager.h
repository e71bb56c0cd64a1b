#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "game/frame/eGameStateType.h"

namespace eng {
class SpriteRenderer;
}

namespace game {

class LandingPoint;

enum class eBackground { Forest = 0, War = 1, Peace = 2, Field = 3 };
const char* BackgroundName(eBackground b);

// The scenery behind the field: a backdrop image and a template of props (with the landing
// points of the flying creatures) per background, switched at once or behind a quick fade,
// and on the authored rounds of each mode.
class BackgroundManager : public eng::Behaviour {
 public:
  struct BackgroundTrigger {
    eGameStateType gameState = eGameStateType::Challenge;
    int roundTriggered = -1;  // -1: never
  };
  struct BackgroundPackage {
    eBackground backgroundType = eBackground::Forest;
    std::string texName;        // the backdrop image
    std::string propsTemplate;  // path of the props template; may be empty
    std::vector<BackgroundTrigger> triggers;
  };

  // --- authored ---
  std::vector<BackgroundPackage> backgroundPackages;
  eng::Ref<eng::SpriteRenderer> backgroundSprite;
  eBackground normalStartLevel = eBackground::Forest;
  eBackground insaneStartLevel = eBackground::Forest;

  // --- read by others ---
  bool isSwitching = false;
  bool holdsGameTime = false;  // the switch has game time frozen behind its fade
  eng::Ref<eng::GameObject> instantiatedProps;
  eBackground currentBackground = eBackground::Forest;

  static void Describe(eng::FieldTable& f);
  // Before the state machine's first push, so the start background is in place for it.
  int ExecutionOrder() const override { return -900; }
  void Awake() override;

  bool SwitchToImmediate(eBackground inBackground);
  void SwitchToWithFade(eBackground inBackground, float finishedDelay);
  void OnRoundCompleted(int completedRoundNumber);
  const std::vector<eng::Ref<LandingPoint>>& LandingPoints() const { return landingPoints; }

  static BackgroundManager* Main();

 private:
  eng::Sequence SwitchSequence(float finishedDelay);
  void StartSwitch(float finishedDelay);
  static void MarkVisited(eBackground b);

  std::string backgroundTexture;  // the backdrop image in use
  std::vector<eng::Ref<LandingPoint>> landingPoints;
  eng::SequenceHandle switching;
};

}  // namespace game
