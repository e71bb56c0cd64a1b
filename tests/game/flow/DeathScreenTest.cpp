// What the player sees while the sheep dies, read from the picture the real scene draws.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frame/FadeController.h"
#include "tests/game/flow/RunSession.h"
#include "tests/support/TempPath.h"

using namespace testrun;

namespace {

struct DeathScreen : RunSession {
  SDL_Surface* picture = nullptr;
  void TearDown() override {
    if (picture) SDL_FreeSurface(picture);
    RunSession::TearDown();
  }
  // Draws the current frame and reads it back.
  void Snap() {
    session.draw = true;
    session.Frame();
    session.draw = false;
    const std::string path = TestTempPath("death.png").string();
    ASSERT_TRUE(session.Screenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
  }
  // Brightest channel in a box of the picture, given in screen pixels with y up.
  int Brightest(eng::Rect box) const {
    int best = 0;
    for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(picture->h, static_cast<int>(box.y + box.h)); ++y)
      for (int x = std::max(0, static_cast<int>(box.x)); x < std::min(picture->w, static_cast<int>(box.x + box.w)); ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(picture->pixels) + (picture->h - 1 - y) * picture->pitch + x * 4;
        best = std::max({best, int(p[0]), int(p[1]), int(p[2])});
      }
    return best;
  }
};

TEST_F(DeathScreen, TheFieldGoesDarkAndTheSheepExplodesInFrontOfTheDarkness) {
  StartRun(eGameStateType::Challenge);
  Frames(30);
  // As the sheep's death clip ends: the game-over state takes the focus and starts the explosion.
  Sheep()->health()->number = 0;
  auto* over = dynamic_cast<game::GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver));
  over->SetKillerColor({1, 0, 0, 1});
  GameStateManager::PushGameStateList({over});
  Frames(24);  // a frame, the quarter-second fade, and into the slide
  game::FadeController* fade = game::FadeController::Main();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->currentOpacity(), 1);
  Snap();

  const eng::Vec2 screen{static_cast<float>(picture->w), static_cast<float>(picture->h)};
  // The left edge is read above the bottom strip, where a debug build prints its mark over everything.
  EXPECT_LT(Brightest({0, 48, 80, screen.y - 48}), 16) << "the left edge of the field is not dark";
  EXPECT_LT(Brightest({screen.x - 80, 0, 80, screen.y}), 16) << "the right edge of the field is not dark";
  auto* cam = game::GameRoot::CameraMain();
  ASSERT_NE(cam, nullptr);
  const eng::Rect b = Sheep()->sprite->WorldBounds();
  const eng::Vec2 lo = cam->WorldToScreen({b.x, b.y, 0}), hi = cam->WorldToScreen({b.x + b.w, b.y + b.h, 0});
  EXPECT_GT(Brightest({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}), 120) << "the sheep is hidden by the darkness";
}

// A screen shown over the end-of-run panel and closed again gives the focus back to the
// game over: the sheep must not die a second time, whose closing darkness would then fall
// on the menu and the next run.
TEST_F(DeathScreen, TheDeathIsShownOnceAndLeavesNoDarknessBehind) {
  StartRun(eGameStateType::Challenge);
  Frames(30);
  Sheep()->health()->number = 0;
  auto* over = dynamic_cast<game::GameStateGameOver*>(GameStateManager::CreateGameState(eGameStateType::GameOver));
  GameStateManager::PushGameStateList({over});
  ASSERT_TRUE(Until([&] { return over->IsUIShown(); }));
  GameStateManager::PushGameStateList({GameStateManager::CreateGameState(eGameStateType::ArcadeComplete)});
  Frames(2);
  GameStateManager::PopGameState();
  Frames(2);
  over->BackToMainMenu(eGameStateType::MainMenu);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
  game::FadeController* fade = game::FadeController::Main();
  ASSERT_NE(fade, nullptr);
  for (int second = 0; second < 4; ++second) {
    Frames(60);
    EXPECT_EQ(fade->currentOpacity(), 0) << second + 1 << " s into the menu";
  }
}

}  // namespace
