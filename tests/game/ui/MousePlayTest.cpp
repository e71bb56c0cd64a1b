// Orange by clicks alone on the real scene: a click holds a colour button (shown held) and
// the hint says what to click next, a click on a level sets it and lets go; clicking a held
// colour again lets go, the clear button lets go; a finger still holds both at once.
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "game/color/ColorMap.h"
#include "game/ui/ControlsHint.h"
#include "game/frame/UIDoubleImageButton.h"
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

struct Mouse : RunSession {
  eng::Vec2 ScreenOf(const char* path) {
    eng::GameObject* g = Find(path);
    eng::Camera* cam = session.scene().Find("/UI Root/UICamera")->GetBehaviour<eng::Camera>();
    return cam->WorldToScreen(g->position());
  }
  void Click(const char* path, int finger = -1) {
    const eng::Vec2 at = ScreenOf(path);
    Step([&] { eng::Input::PointerMove(finger, at); });
    Step([&] { eng::Input::PointerDown(finger, at); });
    Step([&] { eng::Input::PointerUp(finger, at); });
    Frames(2);
  }
  std::string Hint() { return Find("PanelPlay/ControlsHint")->GetBehaviour<game::ControlsHint>()->text(); }
  bool Held(const char* button) { return Find(std::string("PanelPlay/ColorButtons/") + button)->GetBehaviour<game::UIDoubleImageButton>()->IsPressed(); }
  bool Mix(eng::Color c) { return game::ColorMap::ColorEqualityRGB(Sheep()->SliderColor(), c); }
};

TEST_F(Mouse, OrangeByClicksAloneGuidedByTheHint) {
  StartRun(eGameStateType::Challenge);
  auto* hint = Find("PanelPlay/ControlsHint")->GetBehaviour<game::ControlsHint>();
  Click("PanelPlay/ColorButtons/ButtonR");
  EXPECT_TRUE(Held("ButtonR")) << "the colour stays held after the click";
  EXPECT_EQ(Hint(), hint->mouseHeldText);
  EXPECT_TRUE(Mix({0, 0, 0, 1}));
  Click("PanelPlay/ColorButtons/ButtonFull");
  EXPECT_TRUE(Mix({1, 0, 0, 1}));
  EXPECT_FALSE(Held("ButtonR")) << "a level click lets go";
  EXPECT_EQ(Hint(), hint->mouseText);
  Click("PanelPlay/ColorButtons/ButtonG");
  Click("PanelPlay/ColorButtons/ButtonHalf");
  EXPECT_TRUE(Mix({1, 0.5f, 0, 1})) << "orange";

  // A held colour clicked again lets go, and so does the clear button.
  Click("PanelPlay/ColorButtons/ButtonB");
  EXPECT_TRUE(Held("ButtonB"));
  Click("PanelPlay/ColorButtons/ButtonB");
  EXPECT_FALSE(Held("ButtonB"));
  Click("PanelPlay/ColorButtons/ButtonB");
  Click("PanelPlay/ResetGroup/ResetButton");
  EXPECT_FALSE(Held("ButtonB"));
  EXPECT_TRUE(Mix({0, 0, 0, 1}));
  Click("PanelPlay/ColorButtons/ButtonFull");
  EXPECT_TRUE(Mix({0, 0, 0, 1})) << "nothing was held";

  // Fire by clicking the sheep.
  Click("PanelPlay/ColorButtons/ButtonR");
  Click("PanelPlay/ColorButtons/ButtonHalf");
  Click("PanelPlay/SheepButton");
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(Sheep()->beamHoldColor(), {0.5f, 0, 0, 1}));
}

TEST_F(Mouse, AFingerStillHoldsBothAndATapHoldsNothing) {
  StartRun(eGameStateType::Challenge);
  Click("PanelPlay/ColorButtons/ButtonG", 3);
  EXPECT_FALSE(Held("ButtonG")) << "a tap is not a hold";
  EXPECT_EQ(Hint(), "") << "a touch player needs no hint";
  const eng::Vec2 g = ScreenOf("PanelPlay/ColorButtons/ButtonG"), full = ScreenOf("PanelPlay/ColorButtons/ButtonFull");
  Step([&] { eng::Input::PointerDown(3, g); });
  Step([&] { eng::Input::PointerDown(4, full); });
  Frames(2);
  EXPECT_TRUE(Mix({0, 1, 0, 1}));
  Step([&] {
    eng::Input::PointerUp(3, g);
    eng::Input::PointerUp(4, full);
  });
  Frames(2);
  EXPECT_FALSE(Held("ButtonG"));
}

}  // namespace
