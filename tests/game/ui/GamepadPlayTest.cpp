// A pad on the real scene, through SDL's virtual joystick: it is noticed when plugged in,
// starts the game from the title, moves the menu focus, goes Back, then mixes orange the
// way a touch player holds two buttons and fires; Start pauses; unplugged, it is let go.
#include <SDL.h>

#include "engine/platform/Gamepads.h"
#include "engine/ui/UIFocus.h"
#include "game/color/ColorMap.h"
#include "game/combat/Beam.h"
#include "game/items/InventoryButtonController.h"
#include "game/combat/ItemBase.h"
#include "game/ui/ControlsHint.h"
#include "game/ui/HUDController.h"
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

struct Pad : RunSession {
  std::unique_ptr<eng::Gamepads> pads;
  SDL_Joystick* stick = nullptr;
  int device = -1;

  void SetUp() override {
    RunSession::SetUp();
    pads = std::make_unique<eng::Gamepads>();
    ASSERT_TRUE(pads->ok()) << SDL_GetError();
    Plug();
  }
  void TearDown() override {
    Unplug();
    pads.reset();
    RunSession::TearDown();
  }
  void Plug() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Scripted pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
  }
  void Unplug() {
    if (!stick) return;
    SDL_JoystickClose(stick);
    stick = nullptr;
    SDL_JoystickDetachVirtual(device);
  }
  void Hold(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0); }
  void PadStep() { Step([this] { pads->Poll(session.scene().input()); }); }
  void PadFrames(int n) {
    for (int i = 0; i < n; ++i) PadStep();
  }
  void Tap(SDL_GameControllerButton b) {
    Hold(b, true);
    PadStep();
    Hold(b, false);
    PadStep();
  }
  bool PadUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) PadStep();
    return done();
  }
  static std::string Focused() {
    eng::GameObject* g = eng::UIFocus::focused();
    return g ? g->name() : "";
  }
};

TEST_F(Pad, MenusByPadThenOrangeMixedAndFired) {
  PadFrames(2);
  EXPECT_EQ(pads->count(), 1);
  EXPECT_EQ(eng::Input::padCount(), 1);

  // The title starts on A, the D-pad moves the menu's focus, B is Back.
  PadFrames(120);
  Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(PadUntil([&] { return StackIs({eGameStateType::MainMenu}); }));
  ASSERT_TRUE(PadUntil([&] { return Focused() == "PlayButton"; }));
  PadFrames(60);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Focused(), "TutorialButton");
  EXPECT_EQ(eng::Input::lastDevice(), eng::Input::Device::Pad);
  EXPECT_TRUE(eng::UIFocus::ringVisible());
  Tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(PadUntil([&] { return StackIs({eGameStateType::Title}); }));

  StartRun(eGameStateType::Challenge);
  PadFrames(2);
  // Red with full, then green with half, each held together as fingers would.
  Hold(SDL_CONTROLLER_BUTTON_X, true);
  Hold(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  PadFrames(2);
  Hold(SDL_CONTROLLER_BUTTON_X, false);
  Hold(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  PadStep();
  Hold(SDL_CONTROLLER_BUTTON_Y, true);
  PadStep();
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(Sheep()->SliderColor(), {1, 0, 0, 1})) << "a colour alone sets nothing";
  Hold(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  PadFrames(2);
  Hold(SDL_CONTROLLER_BUTTON_Y, false);
  Hold(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  PadStep();
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(Sheep()->SliderColor(), {1, 0.5f, 0, 1}));
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(Sheep()->TrueColor(), {1, 0.5f, 0, 1}));
  // B in play is blue, not Back: the run goes on.
  EXPECT_FALSE(game::TimeManager::Paused());
  // The play screen names the pad's buttons.
  EXPECT_EQ(Find("PanelPlay/ControlsHint")->GetBehaviour<game::ControlsHint>()->text(),
            Find("PanelPlay/ControlsHint")->GetBehaviour<game::ControlsHint>()->padText);
  // Back clears the mix; mix it again.
  Tap(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(Sheep()->SliderColor(), {0, 0, 0, 1}));
  for (auto [colour, level] : {std::pair{SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
                               std::pair{SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}}) {
    Hold(colour, true);
    Hold(level, true);
    PadStep();
    Hold(colour, false);
    Hold(level, false);
    PadStep();
  }
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(Sheep()->SliderColor(), {1, 0.5f, 0, 1}));

  Tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(Sheep()->beam->isEnabled());
  EXPECT_TRUE(game::ColorMap::ColorEqualityRGB(Sheep()->beamHoldColor(), {1, 0.5f, 0, 1}));

  // Start pauses.
  PadFrames(30);
  Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(PadUntil([] { return game::TimeManager::Paused(); }, 300));

  // Unplugged, then plugged in again.
  Unplug();
  PadStep();
  EXPECT_EQ(pads->count(), 0);
  Plug();
  PadStep();
  EXPECT_EQ(pads->count(), 1);
}

}  // namespace

namespace {

// Items by pad: down takes the item lying on the field, up uses the one held.
TEST_F(Pad, DownTakesTheLyingItemAndUpUsesIt) {
  StartRun(eGameStateType::Challenge);
  PadFrames(2);
  game::ItemBase* shield = Spawner()->items().SpawnItem(game::ItemType::Shield, nullptr);
  ASSERT_NE(shield, nullptr);
  PadFrames(10);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_TRUE(shield->gathered());
  EXPECT_EQ(Sheep()->inventory().GetItemCount(game::ItemType::Shield), 1);
  game::InventoryButtonController* slot = game::GameRoot::HUD()->itemButtons.front().get();
  ASSERT_TRUE(PadUntil([&] { return slot->introDone(); }, 120));
  Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_TRUE(Sheep()->IsShielded()) << "up used the held shield";
  EXPECT_EQ(Sheep()->inventory().GetItemCount(game::ItemType::Shield), 0);
  EXPECT_FALSE(game::TimeManager::Paused()) << "the D-pad does not move a menu focus in play";
}

}  // namespace
