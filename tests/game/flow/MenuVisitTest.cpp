// What a pass through the main menu leaves behind for the next run.
#include "game/ui/PerfectMatchText.h"
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

struct MenuVisit : RunSession {};

TEST_F(MenuVisit, FloatingScoreTextsStillRiseFromBesideTheSheep) {
  GameStateManager::PopAll();
  GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::MainMenu)});
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
  Frames(30);
  StartRun(eGameStateType::Challenge);

  eng::GameObject* start = Find("DynamicUI/ScoreStart");
  ASSERT_NE(start, nullptr) << "the menu cleared away the texts' starting point";
  Sheep()->CreateInfoText("+10", {1, 0, 0, 1});
  game::PerfectMatchText* text = nullptr;
  ASSERT_TRUE(Until([&] {
    for (auto* t : session.scene().FindBehaviours<game::PerfectMatchText>())
      if (t->isActiveAndEnabled() && t->text() == "+10") text = t;
    return text != nullptr;
  }, 60));
  const eng::Vec3 centre = session.scene().Find("/UI Root")->position();
  const eng::Vec3 at = text->gameObject()->position();
  EXPECT_LT((at - start->position()).Length(), (at - centre).Length()) << "the text began at the centre of the screen";
}

}  // namespace
