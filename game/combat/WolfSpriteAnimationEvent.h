#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Sequence.h"

namespace eng {
class SpriteAnimation;
}

namespace game {

class Enemy;

// Listens to the frame events of the wolf's "Bite" clip: the apex of the bite (where Easy
// mode holds the bite once, a last chance for the player) and the start of the close call.
class WolfSpriteAnimationEvent : public eng::Behaviour {
 public:
  bool hasHeldBite = false;
  eng::Ref<eng::SpriteAnimation> spanim;
  eng::Ref<Enemy> enemy;

  static void Describe(eng::FieldTable&) {}
  void Awake() override;

  void NotifyBiteApex();
  void NotifyBiteAchievementStart();

  static constexpr float cBiteHoldTime = 1.5f;

 private:
  void OnFrameEvent(const std::string& name);
  eng::Sequence HoldBite();
  // Each frame from the bite's start: the wolf dead (not by the shield) while the sheep
  // lives is a close call.
  eng::Sequence CloseCallWatch();
  eng::SequenceName<> closeCallWatch_ = DeclareSequence<&WolfSpriteAnimationEvent::CloseCallWatch>("CloseCallWatch");
};

}  // namespace game
