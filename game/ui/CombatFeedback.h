#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class UILabel;
}

namespace game {

// Tells the player what a beam did besides killing: "MISS" over the wolf nearest the sheep
// when a beam met wolves and matched none, and "LAYER OFF" in the lost colour over a wolf
// that lost a colour layer. Each callout rises a little and fades on game time, so it
// stands still while the game is paused; the play panel going away clears them.
class CombatFeedback : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> calloutTemplate;  // a UI label
  std::string missText = "MISS";
  std::string layerText = "LAYER OFF";
  eng::Color missColor{0.42f, 0.4f, 0.44f, 1};
  float riseHeight = 50;  // UI units
  float time = 0.9f;      // seconds of game time
  float aboveWolf = 90;   // world units above the wolf's centre

  static void Describe(eng::FieldTable& f);
  void OnEnable() override;
  void OnDisable() override;

  // The callouts on screen now, oldest first (what a test reads).
  std::vector<eng::UILabel*> Shown() const;

 private:
  void Callout(const std::string& text, eng::Color color, eng::Vec3 worldAt);
  eng::Sequence Rise(eng::Ref<eng::GameObject> callout);
  std::vector<eng::Ref<eng::GameObject>> shown_;
  int missToken_ = 0, layerToken_ = 0;
};

}  // namespace game
