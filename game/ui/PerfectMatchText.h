#pragma once
#include <optional>
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class UILabel;
}

namespace game {

class PennerTween;

// A floating "+points" text: flies from its spawn point to one of the HUD's score end
// points and fades. Texts alive together take successive end points, so they stack.
class PerfectMatchText : public eng::Behaviour {
 public:
  static constexpr float cDefaultTweenDuration = 0.25f;
  float time = 1;
  float tweenDuration = cDefaultTweenDuration;
  std::optional<eng::Vec3> spawnPosition;
  eng::Ref<eng::UILabel> label;
  eng::Ref<PennerTween> tween;

  // Texts alive in the scene being run that took an end point, and the most at once.
  static int spawnedCount();
  static int maxSpawn();

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  eng::Color color() const;
  void SetColor(eng::Color c);
  std::string text() const;
  void SetText(const std::string& t);

  void Go();
  // Forgets the shared spawn point and counts (a new scene, tests).
  static void ResetShared();

 private:
  eng::Sequence Fade();
  bool counted_ = false;
};

}  // namespace game
