/*
 * Runs the gallery scene headless and checks it from the outside, as a user would meet it. The
 * fixture starts a session for each test, finds objects by path and turns their positions into
 * screen points. Pointer steps are queued at those points and take effect only as frames are run,
 * so each test queues, runs frames and then reads labels, components or material values. The last
 * test saves a screenshot and examines its pixels.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/GalleryController.h"
#include "app/GameSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/platform/Input.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureStore.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "tests/support/TempPath.h"

namespace {

// Mouse steps, one per frame, queued as a person would make them.
struct PointerStep {
  enum class Kind { Down, Move, Up } kind;
  eng::Vec2 pos;
};

void Play(const std::vector<PointerStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    // Step i is delayed by i frames, so a list of three steps needs at least three frames run
    // after it before its result can be read.
    const int after = static_cast<int>(i);
    switch (steps[i].kind) {
      case PointerStep::Kind::Down: eng::Input::QueuePointerDown(-1, steps[i].pos, after); break;
      case PointerStep::Kind::Move: eng::Input::QueuePointerMove(-1, steps[i].pos, after); break;
      case PointerStep::Kind::Up: eng::Input::QueuePointerUp(-1, steps[i].pos, after); break;
    }
  }
}

class GalleryScene : public ::testing::Test {
 protected:
  app::Session session;

  void SetUp() override {
    // Paths are built from the source directory given at compile time, so the tests do not depend
    // on the working directory.
    session.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
    session.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
    session.sceneName = "gallery";
    session.headless = true;
    session.seed = 1;
    std::string error;
    // A failed start ends SetUp and skips the test body, but TearDown still runs and stops the
    // session.
    ASSERT_TRUE(session.Start({}, error)) << error;
    Frames(2);
  }
  void TearDown() override {
    session.Stop();
  }

  void Frames(int n) {
    // A fatal assertion leaves only this helper. The test that called it goes on, with the failure
    // recorded.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(session.Frame());
  }
  eng::GameObject* Find(const std::string& path) {
    eng::GameObject* g = session.scene().Find(path);
    // Records the failure and still returns null. Callers use the result directly, so each path
    // given must exist in the scene.
    EXPECT_NE(g, nullptr) << "no object at " << path;
    return g;
  }
  std::string Text(const std::string& path) { return Find(path)->GetBehaviour<eng::UILabel>()->text; }
  app::GalleryController& Controller() { return *Find("/Gallery")->GetBehaviour<app::GalleryController>(); }

  // Where a point in an object's own units lands on the screen, through the UI camera.
  eng::Vec2 OnScreen(eng::GameObject* g, eng::Vec2 local = {0, 0}) {
    const auto* uc = Find("/UI Root/UI Camera")->GetBehaviour<eng::UICamera>();
    return uc->UIToScreen(g->TransformPoint({local.x, local.y, 0}));
  }
  // A point `t` of the way along the slider's track, from its left end.
  eng::Vec2 AlongSlider(float t) {
    eng::GameObject* s = Find("/UI Root/Panel/Slider");
    const eng::Rect r = s->GetBehaviour<eng::UISprite>()->LocalRect();
    // For a track from x = -100 with width 200, t = 0.1 gives x = -80, at mid-height.
    return OnScreen(s, {r.x + t * r.w, r.y + r.h / 2});
  }
  void Tap(eng::Vec2 at) {
    Play({{PointerStep::Kind::Down, at}, {PointerStep::Kind::Up, at}});
    // The press and the lift take two frames, and the third gives the scene one more before the
    // caller reads it.
    Frames(3);
  }
};

TEST_F(GalleryScene, EveryImageTheSceneNamesIsLoadedArt) {
  const eng::TextureStore& tex = session.textures();
  // The loops print the object's path or the clip name with the image, so a failure points to the
  // entry at fault.
  for (auto* s : session.scene().FindBehaviours<eng::SpriteRenderer>())
    EXPECT_TRUE(tex.IsValid(tex.Find(s->image))) << s->gameObject()->Path() << ": " << s->image;
  for (auto* s : session.scene().FindBehaviours<eng::UISprite>())
    EXPECT_TRUE(tex.IsValid(tex.Find(s->spriteName))) << s->gameObject()->Path() << ": " << s->spriteName;
  for (auto* a : session.scene().FindBehaviours<eng::SpriteAnimation>())
    for (auto& clip : a->clips)
      for (auto& frame : clip.frames) EXPECT_TRUE(tex.IsValid(tex.Find(frame))) << clip.name << ": " << frame;
  // An emitter may have no image name, so only those that give one are looked up.
  for (auto* p : session.scene().FindBehaviours<eng::ParticleEmitter>())
    if (!p->image.empty()) {
      EXPECT_TRUE(tex.IsValid(tex.Find(p->image))) << p->image;
    }
}

TEST_F(GalleryScene, EffectsAreLiveAfterAFewFrames) {
  // Gives the fountain time to emit and the comet time to move, on top of the two frames from
  // SetUp.
  Frames(30);
  auto* spinner = Find("/Card/Spinner")->GetBehaviour<eng::SpriteAnimation>();
  EXPECT_TRUE(spinner->IsPlaying("Spin"));
  EXPECT_GT(Find("/Fountain")->GetBehaviour<eng::ParticleEmitter>()->ParticleCount(), 0u);
  // The comet moves along its path, so its trail has laid points.
  EXPECT_GT(Find("/Comet Path/Comet")->GetBehaviour<eng::TrailRenderer>()->PointCount(), 2u);
}

TEST_F(GalleryScene, TapsCountOnOneButtonAndClearOnTheOther) {
  EXPECT_EQ(Text("/UI Root/Panel/Clicks"), "Clicks: 0");
  eng::GameObject* tap = Find("/UI Root/Panel/Buttons/Tap");
  eng::GameObject* reset = Find("/UI Root/Panel/Buttons/Reset");
  Tap(OnScreen(tap));
  Tap(OnScreen(tap));
  EXPECT_EQ(Text("/UI Root/Panel/Clicks"), "Clicks: 2");
  EXPECT_NE(Text("/UI Root/Panel/Last").find("Tapped"), std::string::npos);

  Tap(OnScreen(reset));
  EXPECT_EQ(Text("/UI Root/Panel/Clicks"), "Clicks: 0");
  EXPECT_NE(Text("/UI Root/Panel/Last").find("Reset"), std::string::npos);
  // The controller's own count is checked as well as the label, so a label that was merely
  // rewritten would not pass.
  EXPECT_EQ(Controller().clicks(), 0);

  // A press that slides off the button before lifting is no click.
  Play({{PointerStep::Kind::Down, OnScreen(tap)},
                    {PointerStep::Kind::Move, OnScreen(tap) + eng::Vec2{0, -200}},
                    {PointerStep::Kind::Up, OnScreen(tap) + eng::Vec2{0, -200}}});
  // The three steps take three frames. The count stays at 0 because the lift comes 200 units away
  // from the button.
  Frames(4);
  EXPECT_EQ(Text("/UI Root/Panel/Clicks"), "Clicks: 0");
}

TEST_F(GalleryScene, DragOnTheSliderSnapsToStepsMovesTheThumbAndUpdatesTheLabel) {
  auto* slider = Find("/UI Root/Panel/Slider")->GetBehaviour<eng::UISlider>();
  // The expected values below rest on the scene starting the slider at one half.
  EXPECT_FLOAT_EQ(slider->value, 0.5f);
  EXPECT_EQ(Text("/UI Root/Panel/Slider Value"), "Slider: 0.50");

  // There is no lift here, so the button stays down and the next group of steps continues the same
  // drag.
  Play({{PointerStep::Kind::Down, AlongSlider(0.1f)}});
  Frames(2);
  // The stops are 0.25 apart, and 0.1 lies nearest to 0. The press alone moves the slider, before
  // any drag.
  EXPECT_FLOAT_EQ(slider->value, 0.0f);
  EXPECT_EQ(Text("/UI Root/Panel/Slider Value"), "Slider: 0.00");

  Play({{PointerStep::Kind::Move, AlongSlider(0.45f)}, {PointerStep::Kind::Move, AlongSlider(0.8f)},
                    {PointerStep::Kind::Up, AlongSlider(0.8f)}});
  Frames(4);
  // Five steps: 0.8 of the way snaps to the fourth stop.
  EXPECT_FLOAT_EQ(slider->value, 0.75f);
  EXPECT_EQ(Text("/UI Root/Panel/Slider Value"), "Slider: 0.75");
  // The thumb must stand at the stop, 0.75, and not under the pointer at 0.8. Half a pixel is
  // allowed for rounding.
  EXPECT_NEAR(OnScreen(Find("/UI Root/Panel/Slider/Thumb")).x, AlongSlider(0.75f).x, 0.5f);
  EXPECT_FLOAT_EQ(Find("/UI Root/Panel/Slider/Fill")->GetBehaviour<eng::UISprite>()->fillAmount, 0.75f);
}

TEST_F(GalleryScene, WipeRecoloursTheSpriteAndTheSliderSetsItsPace) {
  app::GalleryController& c = Controller();
  auto* sprite = Find("/Balloon")->GetBehaviour<eng::SpriteRenderer>();
  // With a single colour, the rising one and the replaced one could not be told apart below.
  ASSERT_GE(c.sweepColors.size(), 2u);

  const float top0 = sprite->material.GetFloat("_Top");
  Frames(10);
  EXPECT_GT(sprite->material.GetFloat("_Top"), top0);
  EXPECT_TRUE(sprite->material.SweepActive());

  // Run to the next pass: the colour that was rising is now the one being replaced.
  const eng::Color rising = sprite->color;
  const int pass = c.sweepPass();
  // Goes one frame at a time so that it stops on the first frame of the new pass. The limit of 600
  // keeps a sweep that never ends from hanging the test, and the assertion after it then fails.
  for (int i = 0; i < 600 && c.sweepPass() == pass; ++i) Frames(1);
  ASSERT_EQ(c.sweepPass(), pass + 1);
  const eng::Color previous = sprite->material.GetColor("_PreviousColor");
  EXPECT_FLOAT_EQ(previous.r, rising.r);
  EXPECT_FLOAT_EQ(previous.g, rising.g);
  EXPECT_FLOAT_EQ(previous.b, rising.b);

  auto* slider = Find("/UI Root/Panel/Slider")->GetBehaviour<eng::UISlider>();
  auto advanceOver = [&](int frames) {
    // Pass number plus progress makes one steadily growing figure. Going from pass 3 at 0.9 to
    // pass 4 at 0.1 counts as 0.2, where progress alone would give -0.8.
    const float from = c.sweepProgress() + static_cast<float>(c.sweepPass());
    Frames(frames);
    return c.sweepProgress() + static_cast<float>(c.sweepPass()) - from;
  };
  slider->SetValue(0);
  const float slow = advanceOver(20);
  slider->SetValue(1);
  const float fast = advanceOver(20);
  // Both runs last 20 frames, so the distances compare speeds directly. The wide factor tests that
  // the slider has a strong effect without fixing exact speeds.
  EXPECT_GT(fast, slow * 5);
}

TEST_F(GalleryScene, HeadlessScreenshotShowsAPictureNotAFlatColour) {
  Frames(30);
  const std::string path = TestTempPath("gallery.png").string();
  ASSERT_TRUE(session.Screenshot(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // Converting to a known layout of four bytes per pixel lets the loop below read each pixel as
  // one 32-bit value, whatever format the file loaded as.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 1280);
  EXPECT_EQ(rgba->h, 720);
  std::set<uint32_t> colours;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; y += 4) {
    // The pitch is in bytes and may include padding, so the row offset is added before the cast to
    // 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
    for (int x = 0; x < rgba->w; x += 4) colours.insert(row[x]);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  // Every fourth pixel both ways gives 320 x 180 = 57600 samples. A flat picture would yield a
  // single colour.
  EXPECT_GT(colours.size(), 200u);
}

}  // namespace
