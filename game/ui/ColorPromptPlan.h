#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/Input.h"

namespace game {

// What the colour prompt sees: the sheep's colour, the one wanted, the lesson being taught
// and what the player last pressed with.
struct PromptSituation {
  eng::Color have{0, 0, 0, 1};
  eng::Color want{0, 0, 0, 1};
  bool resetLesson = false;  // the tutorial teaches the reset button
  bool itemLesson = false;   // the tutorial teaches the items: the prompt keeps quiet
  bool beamBusy = false;     // the beam is shown, or the colour fades back after it
  eng::Input::Device device = eng::Input::Device::Touch;
};

// What the prompt should say and point at, decided without a scene.
struct PromptPlan {
  enum class Step {
    Nothing,        // the beam is busy: no text, no pulse
    ItemLesson,     // the item lesson speaks for itself
    LessonFire,     // reset lesson, colour right: fire
    LessonReset,    // reset lesson: press reset to go back to black
    Reset,          // the sheep holds a component the target lacks: only a reset helps
    Fire,           // the colour is right: fire
    Mix,            // press a colour with a level (several together: swipe)
  };
  Step step = Step::Nothing;
  // The keys or pad buttons to name after the text; empty for touch (a finger needs none).
  std::string keys;
  bool nameKeys = false;  // the player plays with keys, a mouse or a pad
  // Mix: the first component still wrong, the level to hold, the components pressed with
  // it (the swipe) and which of those already stand at the level.
  int first = -1;
  float level = 0;
  bool together[3] = {false, false, false};
  bool alreadySet[3] = {false, false, false};
  int togetherCount = 0;
  bool Full() const { return level > 0.7f; }
};

PromptPlan PlanColorPrompt(const PromptSituation& s);

}  // namespace game
