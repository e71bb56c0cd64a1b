#include <gtest/gtest.h>

#include "game/ui/ColorPromptPlan.h"

using namespace game;
using Device = eng::Input::Device;
using Step = PromptPlan::Step;

TEST(ColorPromptPlan, SaysWhatToPressForWhatTheSheepHasAndWhatIsWanted) {
  const eng::Color black{0, 0, 0, 1}, red{1, 0, 0, 1}, darkRed{0.5f, 0, 0, 1}, yellow{1, 1, 0, 1}, white{1, 1, 1, 1},
      green{0, 1, 0, 1}, magenta{1, 0, 1, 1};
  struct Case {
    const char* name;
    eng::Color have, want;
    Device device;
    Step step;
    const char* keys;
    int first;
    int together;
  } cases[] = {
      {"right colour, touch", red, red, Device::Touch, Step::Fire, "", -1, 0},
      {"right colour, keys", red, red, Device::Keyboard, Step::Fire, "SPACE", -1, 0},
      {"right colour, pad", red, red, Device::Pad, Step::Fire, "A", -1, 0},
      {"black to red", black, red, Device::Keyboard, Step::Mix, "3", 0, 1},
      {"black to dark red on a pad", black, darkRed, Device::Pad, Step::Mix, "X+LB", 0, 1},
      {"black to yellow swipes", black, yellow, Device::Keyboard, Step::Mix, "3 6", 0, 2},
      {"red to yellow: red already set", red, yellow, Device::Keyboard, Step::Mix, "6", 1, 1},
      {"black to white by touch", black, white, Device::Touch, Step::Mix, "", 0, 3},
      {"green held, red wanted: reset", green, red, Device::Keyboard, Step::Reset, "4", -1, 0},
      {"magenta held, green wanted: one Back", magenta, green, Device::Pad, Step::Reset, "BACK", -1, 0},
      {"magenta held, green wanted: two keys", magenta, green, Device::Mouse, Step::Reset, "1 7", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromptSituation s;
    s.have = c.have;
    s.want = c.want;
    s.device = c.device;
    const PromptPlan plan = PlanColorPrompt(s);
    EXPECT_EQ(plan.step, c.step);
    EXPECT_EQ(plan.keys, c.keys);
    EXPECT_EQ(plan.first, c.first);
    EXPECT_EQ(plan.togetherCount, c.together);
    EXPECT_EQ(plan.nameKeys, c.device != Device::Touch);
  }
}

TEST(ColorPromptPlan, LessonsAndABusyBeamComeBeforeTheMix) {
  struct Case {
    const char* name;
    bool resetLesson, itemLesson, beamBusy;
    eng::Color have;
    Step step;
    const char* keys;
  } cases[] = {
      {"reset lesson, colour wrong", true, false, false, {1, 0, 1, 1}, Step::LessonReset, "1 7"},
      {"reset lesson, black already", true, false, false, {0, 0, 0, 1}, Step::LessonFire, "SPACE"},
      {"reset lesson beats the beam", true, false, true, {0, 0, 0, 1}, Step::LessonFire, "SPACE"},
      {"item lesson", false, true, false, {1, 0, 0, 1}, Step::ItemLesson, ""},
      {"beam busy", false, false, true, {1, 0, 0, 1}, Step::Nothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromptSituation s;
    s.have = c.have;
    s.want = {0, 0, 0, 1};
    s.resetLesson = c.resetLesson;
    s.itemLesson = c.itemLesson;
    s.beamBusy = c.beamBusy;
    s.device = Device::Keyboard;
    const PromptPlan plan = PlanColorPrompt(s);
    EXPECT_EQ(plan.step, c.step);
    EXPECT_EQ(plan.keys, c.keys);
  }
}
