// The menus as a player passes through them: what they leave behind for the next run, and
// how their cards read under the pointer.
#include "engine/render/TextLayout.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISprite.h"
#include "game/ui/PerfectMatchText.h"

#include <algorithm>
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

// Brings the real scene into a menu state, steps it, and measures what ends up on screen. One test
// goes from the main menu into a Challenge run and compares a score text's place with two
// reference points; the other opens the difficulty picker and sends hover and press straight to
// the buttons of its cards. RunSession gives each test its own session and does the stepping.
struct MenuVisit : RunSession {};

TEST_F(MenuVisit, FloatingScoreTextsStillRiseFromBesideTheSheep) {
  GameStateManager::PopAll();
  GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::MainMenu)});
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
  Frames(30);
  StartRun(eGameStateType::Challenge);

  eng::GameObject* start = Find("DynamicUI/ScoreStart");
  ASSERT_NE(start, nullptr) << "the menu cleared away the texts' starting point";
  Sheep()->scores().CreateInfoText("+10", {1, 0, 0, 1});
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

TEST_F(MenuVisit, ADifficultyCardUnderThePointerStaysInItsColourAndReadable) {
  GameStateManager::PopAll();
  GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::ChallengeOptions)});
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::ChallengeOptions}); }));
  Frames(60);
  for (const char* tile : {"EasyTile", "ChallengeTile", "InsanityTile"}) {
    SCOPED_TRACE(tile);
    eng::GameObject* swatch = Find(std::string("PanelChallengeOptions/") + tile + "/Swatch");
    ASSERT_NE(swatch, nullptr);
    auto* card = swatch->GetBehaviour<eng::UISprite>();
    auto* button = swatch->GetBehaviour<eng::UIButton>();
    ASSERT_TRUE(card && button);
    const eng::Color rest = card->color;
    const eng::Color white{1, 1, 1, 1};
    for (bool pressed : {false, true}) {
      if (pressed) button->OnPress(true); else button->OnHover(true);
      Frames(30);
      const eng::Color now = card->color;
      // More contrast against white means a darker card, so the ratio may rise under the pointer
      // but not drop below its resting value.
      EXPECT_GE(eng::ContrastRatio(now, white), eng::ContrastRatio(rest, white)) << "the card turned light under the pointer";
      // Still its own hue: the strongest channel stays the strongest.
      const float* rc = &rest.r;
      const float* nc = &now.r;
      // Index of the largest of r, g and b, with alpha left out: {0.2, 0.7, 0.3} gives 1. The
      // floats are read through a pointer to r, so Color has to keep the three adjacent and in
      // this order.
      const int top = static_cast<int>(std::max_element(rc, rc + 3) - rc);
      EXPECT_EQ(static_cast<int>(std::max_element(nc, nc + 3) - nc), top);
      // Released and left to settle, so that the press is measured from rest and not on top of the
      // hover.
      if (pressed) button->OnPress(false); else button->OnHover(false);
      Frames(30);
    }
  }
}

}  // namespace
