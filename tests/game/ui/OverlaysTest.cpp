// The screen fade and the vignette on the real scene, and the multiplier juicer's rest
// size on a widget of its own.
#include "engine/core/Frame.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/ui/UISprite.h"
#include "game/frame/FadeController.h"
#include "game/ui/MultiplierJuicer.h"
#include "game/ui/VignetteController.h"
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

// Checks where fades and pops start, how long they take and where they come to rest. The fade and
// vignette tests run in a full session: they start a change, let frames pass and read the opacity.
// The juicer tests step a bare scene by hand, and there each expected size builds on the updates
// before it.
struct Overlays : RunSession {
  game::VignetteController* Vignette() { return Find("PanelVignette/Vignette")->GetBehaviour<game::VignetteController>(); }
  float GradientAlpha() { return Vignette()->gradients.front()->alpha; }
};

TEST_F(Overlays, AFadeStartedHalfwayThroughAnotherContinuesFromWhereThatOneIs) {
  game::FadeController* fade = game::FadeController::Main();
  ASSERT_NE(fade, nullptr);
  // Gives the fade a known start: from 1 to 0 in one second, it is near 0.5 after 30 frames.
  fade->ChangeOpacity(1);
  fade->Fade(0, 1);
  Frames(30);
  const float halfway = fade->currentOpacity();
  EXPECT_NEAR(halfway, 0.5f, 0.05f);
  fade->Fade(0.8f, 1);
  EXPECT_EQ(fade->startOpacity, halfway);
  // One frame of a one-second fade from 0.5 to 0.8 moves about 0.005, well within the tolerance.
  Step();
  EXPECT_NEAR(fade->currentOpacity(), halfway, 0.02f) << "no jump back to either end";
  ASSERT_TRUE(Until([&] { return !fade->isFading; }, 120));
  EXPECT_FLOAT_EQ(fade->currentOpacity(), 0.8f);
}

TEST_F(Overlays, ARealTimeFadeEndsWhileTheGameIsPaused) {
  game::FadeController* fade = game::FadeController::Main();
  // Paused before the fade starts, so none of it can run on game time; the third argument of Fade
  // selects real time.
  game::TimeManager::SetPaused(true);
  fade->Fade(1, 0.25f, true);
  EXPECT_TRUE(Until([&] { return !fade->isFading; }, 20)) << "0.25 s is 15 frames of real time";
  EXPECT_FLOAT_EQ(fade->currentOpacity(), 1);
}

TEST_F(Overlays, VignetteComesBackToItsAuthoredAlpha) {
  const float authored = Vignette()->sceneAlpha;
  // With an authored alpha of 0, a vignette that never came back would pass too.
  ASSERT_GT(authored, 0);
  Vignette()->FadeOut(0.2f);
  ASSERT_TRUE(Until([&] { return !Vignette()->gameObject()->activeSelf(); }, 60));
  EXPECT_EQ(GradientAlpha(), 0);
  // The -1 asks for the authored alpha instead of a given one. The 0.2 s are 12 frames, so 30 are
  // enough.
  Vignette()->FadeIn(0.2f, false, -1);
  EXPECT_TRUE(Vignette()->gameObject()->activeSelf());
  Frames(30);
  EXPECT_FLOAT_EQ(GradientAlpha(), authored);
  // No time at all: the end value at once.
  Vignette()->FadeIn(0, false, 0.1f);
  Step();
  EXPECT_FLOAT_EQ(GradientAlpha(), 0.1f);
}

struct Juicer : ::testing::Test {
  eng::Scene scene;
  game::MultiplierJuicer* juicer = nullptr;
  // Not 1, so that growth relative to the original shows: the first step gives 2.4, where adding a
  // bare 0.2 would give 2.2.
  const eng::Vec3 original{2, 2, 1};

  void SetUp() override {
    scene.MakeCurrent();
    eng::GameObject* g = scene.CreateObject("Multiplier");
    g->SetLocalScale(original);
    g->SetActive(false);
    g->AddBehaviour<eng::UISprite>();
    juicer = g->AddBehaviour<game::MultiplierJuicer>();
    juicer->scaleFactor = 1.4f;
    juicer->changeColors = false;
    g->SetActive(true);
  }
  // An update, then time for its pop to settle.
  eng::Vec3 Update(int m) {
    juicer->UpdateMultiplier(m);
    for (int i = 0; i < 60; ++i) eng::RunFrame(scene, 1 / 60.0);
    return juicer->currentScale;
  }
};

TEST_F(Juicer, EachNewMultiplierGrowsTheRestSizeUntilTheCap) {
  const float step = (1.4f - 1) * 0.5f;  // of the original size, per new multiplier
  struct Case {
    int multiplier;
    float relativeSize;  // rest size over the original one after the update
  };
  // With a step of 0.2 the sizes go 1.2, 1.4, 1.6. A repeated 4 adds nothing, 10 and 12 stay at
  // the cap, 1 resets, and the next 2 gives 1.2 again.
  const Case cases[] = {{2, 1 + step},     {3, 1 + 2 * step}, {4, 1 + 3 * step}, {4, 1 + 3 * step},
                        {10, 1 + 3 * step}, {12, 1 + 3 * step}, {1, 1},          {2, 1 + step}};
  for (const Case& c : cases) {
    const eng::Vec3 s = Update(c.multiplier);
    EXPECT_NEAR(s.x, original.x * c.relativeSize, 1e-3f) << "after " << c.multiplier;
    EXPECT_NEAR(s.y, original.y * c.relativeSize, 1e-3f) << "after " << c.multiplier;
  }
}

}  // namespace
