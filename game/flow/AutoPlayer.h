#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
}

namespace game {

class Enemy;
class NextRoundButtonController;

// A bot that plays like a touch player: it looks at the nearest wolf it can hit, mixes that
// colour by holding a component button together with a level button, and taps the sheep.
// It touches the screen through the same input path as a finger, so it tests the real game.
// On the round-complete screen it taps the next-round button, at the tutorial's end it goes
// on to a game, and in practice it changes colour now and then; other screens it leaves alone.
class AutoPlayer : public eng::Behaviour {
 public:
  int roundsToPlay = -1;     // stop after this many completed rounds; < 0 plays on for ever
  int reactionFrames = 5;    // frames between two actions, as a person needs time to look
  bool stopped = false;

  static void Describe(eng::FieldTable& f);
  // Before the UI routes the frame's touches, so an injected press counts this frame.
  int ExecutionOrder() const override { return -600; }
  void Update() override;

  // The wolf a player would shoot next: the nearest that is mostly in view and has landed.
  static Enemy* PickTarget();

 private:
  void Press(int finger, eng::GameObject* target);
  void ReleaseAll();
  bool Act();
  // Taps the round-complete screen's next-round button once it is offered and still.
  bool TapNextRound();
  // That button, found once: the scene has one round-complete screen, and asking the whole
  // tree for it on every frame the screen is up cost a tenth of a headless run.
  eng::Ref<NextRoundButtonController> nextRound_;
  // After game over, the name-entry panel's main-menu button, as a player leaves: that
  // press submits the run's score.
  bool TapNameEntryMenu();
  bool leftGameOver_ = false;
  bool OnlyPracticeWolvesStand() const;
  // The tutorial's completion panel: taps the button that goes on to a game.
  bool TapTutorialButtons();
  // The tutorial's item lesson: uses the gathered item on the dummies.
  bool UseTutorialItem();
  // Practice: now and then taps another unlocked swatch.
  bool PickPracticeColor();
  // Taps a lying item, as a player grabs what a wolf dropped.
  bool TapItem();
  // Presses the item button when the held item would help now.
  bool UseItem();
  void PressAt(int finger, eng::Vec2 screen);

  static constexpr int cFingers = 3;
  bool down_[cFingers] = {};
  eng::Vec2 downAt_[cFingers];
  int wait_ = 0;
  static constexpr int cReadingFrames = 120;
  int readingFrames_ = 0;
};

}  // namespace game
