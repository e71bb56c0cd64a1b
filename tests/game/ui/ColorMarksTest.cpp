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

// Wolves that bunch up keep their marks apart, each wolf's block lifted above the one it
// would cover; a falling wolf's marks fade out rather than crowd the living ones.
TEST_F(Marks, BunchedWolvesKeepTheirMarksApartAndAFallingWolfsFade) {
  game::ColorMarks::SetEnabled(true);
  StartRun(eGameStateType::Challenge);
  std::vector<game::Enemy*> wolves;
  const eng::Color colours[] = {{1, 0, 1, 1}, {0, 1, 0, 1}, {0.5f, 0.5f, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    game::Enemy* w = Spawner()->CreateEnemy(Spawner()->wolfTemplate.get(), {300.0f + 10 * static_cast<float>(i), -230, 0});
    w->SetTrueColor(colours[i]);
    if (i == 1) w->AddExtraColor({0, 0.5f, 0.5f, 1});
    wolves.push_back(w);
  }
  Frames(2);
  auto blockOf = [&](game::Enemy* w) {
    eng::Rect r{1e9f, 1e9f, 0, 0};
    float x1 = -1e9f, y1 = -1e9f;
    for (auto& c : On(w->gameObject())->gameObject()->children()) {
      if (!c->activeSelf()) continue;
      const eng::Rect b = c->GetBehaviour<eng::SpriteRenderer>()->WorldBounds();
      r.x = std::min(r.x, b.x), r.y = std::min(r.y, b.y);
      x1 = std::max(x1, b.x + b.w), y1 = std::max(y1, b.y + b.h);
    }
    r.w = x1 - r.x, r.h = y1 - r.y;
    return r;
  };
  for (size_t i = 0; i < wolves.size(); ++i)
    for (size_t j = i + 1; j < wolves.size(); ++j) {
      const eng::Rect a = blockOf(wolves[i]), b = blockOf(wolves[j]);
      const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << "the marks of wolves " << i << " and " << j << " lie on each other";
    }
  eng::Ref<game::ColorMarks> falling(On(wolves[0]->gameObject()));
  wolves[0]->Kill(game::Enemy::eDeathType::Normal);
  Frames(3);
  ASSERT_TRUE(falling);
  EXPECT_LT(falling->OpacityNow(), 1.0f) << "a falling wolf's marks stay as bright as the living ones'";
  Frames(30);
  if (falling) { EXPECT_TRUE(Images(falling->gameObject()).empty()) << "a fallen wolf keeps its marks"; }
  game::ColorMarks::SetEnabled(false);
}

}  // namespace
