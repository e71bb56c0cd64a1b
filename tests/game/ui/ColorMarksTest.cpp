// Colour marks on the real scene: the option is off by default, is switched on from the
// pause panel by keys, survives a restart through the settings store, and then marks the
// sheep's mix, a wolf with its layers and a practice swatch with the right images.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/store/Settings.h"
#include "engine/ui/UISprite.h"
#include "game/combat/Dummy.h"
#include "game/combat/Enemy.h"
#include "game/ui/ColorMarks.h"
#include "game/ui/PracticeController.h"
#include "tests/game/flow/RunSession.h"
#include "tests/support/TempPath.h"

using namespace testrun;

namespace {

std::string SettingsFile() { return TestTempPath("color-marks-settings.json").string(); }

struct Marks : RunSession {
  void SetUp() override {
    eng::Settings::Open(SettingsFile());
    RunSession::SetUp();
  }
  // The images of the marks under `g`, row by row.
  static std::vector<std::string> Images(eng::GameObject* g) {
    std::vector<std::string> out;
    for (auto& c : g->children()) {
      if (!c->activeSelf()) continue;
      if (auto* s = c->GetBehaviour<eng::SpriteRenderer>()) out.push_back(s->image);
      if (auto* s = c->GetBehaviour<eng::UISprite>()) out.push_back(s->spriteName);
    }
    return out;
  }
  static game::ColorMarks* On(eng::GameObject* g) { return g->FindChild("ColorMarks")->GetBehaviour<game::ColorMarks>(); }
};

using Names = std::vector<std::string>;

TEST_F(Marks, OffByDefaultSwitchedOnByKeysAndKeptInTheSettings) {
  std::filesystem::remove(SettingsFile());
  eng::Settings::Open(SettingsFile());
  StartRun(eGameStateType::Challenge);
  Press('3');
  Press('5');
  Frames(2);
  game::ColorMarks* sheep = On(Sheep()->gameObject());
  EXPECT_TRUE(sheep->shown().empty());
  EXPECT_TRUE(Images(sheep->gameObject()).empty());

  Press(eng::KeyEscape);
  ASSERT_TRUE(Until([] { return game::TimeManager::Paused(); }, 300));
  Frames(30);
  for (int key : {eng::KeyDown, eng::KeyDown, eng::KeyReturn}) Press(key);
  EXPECT_TRUE(game::ColorMarks::Enabled());
  eng::Settings::Open(SettingsFile());  // what a restart reads
  EXPECT_EQ(eng::Settings::GetInt("ColorMarks"), 1);
}

TEST_F(Marks, ShowOnTheSheepAWolfWithLayersAndASwatch) {
  game::ColorMarks::SetEnabled(true);
  StartRun(eGameStateType::Challenge);
  Press('3');  // red full
  Press('5');  // green half: orange
  Frames(2);
  game::ColorMarks* sheep = On(Sheep()->gameObject());
  ASSERT_EQ(sheep->shown().size(), 1u);
  EXPECT_EQ(Images(sheep->gameObject()), (Names{"mark_r_2", "mark_g_1", "mark_b_0"}));

  // A magenta wolf over a dark cyan layer: the colour to beat first, then the layer.
  game::Enemy* wolf = Spawner()->CreateEnemy(Spawner()->wolfTemplate.get(), {300, -230, 0});
  wolf->SetTrueColor({1, 0, 1, 1});
  wolf->AddExtraColor({0, 0.5f, 0.5f, 1});
  Frames(2);
  EXPECT_EQ(Images(On(wolf->gameObject())->gameObject()),
            (Names{"mark_r_2", "mark_g_0", "mark_b_2", "mark_r_0", "mark_g_1", "mark_b_1"}));
  // Its top layer shot off, one row is left at once.
  wolf->ShootOffTopColor();
  Frames(1);
  EXPECT_EQ(Images(On(wolf->gameObject())->gameObject()), (Names{"mark_r_0", "mark_g_1", "mark_b_1"}));

  // A practice swatch, found by its drawn colour.
  game::GameStateManager::PopAll();
  game::GameStateManager::PushGameState(eGameStateType::Practice);
  auto* practice = Find("PanelPractice")->GetBehaviour<game::PracticeController>();
  ASSERT_TRUE(Until([&] { return practice->dummy.get() != nullptr; }, 60));
  Frames(2);
  eng::GameObject* yellow = practice->SwatchFor("Yellow");
  ASSERT_NE(yellow, nullptr);
  EXPECT_EQ(Images(yellow->FindChild("Swatch")->FindChild("ColorMarks")), (Names{"mark_r_2", "mark_g_2", "mark_b_0"}));
  // The practice dummy too.
  const eng::Color d = practice->dummyColor;
  EXPECT_EQ(Images(On(practice->dummy->gameObject())->gameObject()),
            (Names{game::ColorMarks::MarkImage(0, d.r), game::ColorMarks::MarkImage(1, d.g), game::ColorMarks::MarkImage(2, d.b)}));
  game::ColorMarks::SetEnabled(false);
}

}  // namespace
