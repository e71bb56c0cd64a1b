// The effects that dress the real scene: swallows crossing the round-complete screen, the
// props' random puffs of smoke and falling leaves, the main menu's buttons that take no
// touch while they slide, and its About button opening the page shipped with the game.
// None of them may draw on the game's own random generator.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Frame.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UICollider.h"
#include "game/frame/PennerTween.h"
#include "game/world/BackgroundManager.h"
#include "game/world/ParticleEmissionRandomizer.h"
#include "game/world/RandomScreenTransit.h"
#include "tests/game/flow/RunSession.h"

namespace {

using game::eGameStateType;
using game::GameStateManager;

struct AmbientEffects : testrun::RunSession {
  std::vector<std::string> opened;
  void SetUp() override {
    RunSession::SetUp();
    auto& open = eng::Application::Of(session.scene()).openUrl;
    auto inner = open;
    open = [this, inner](const std::string& u) {
      opened.push_back(u);
      return inner ? inner(u) : true;
    };
  }
  // The game's generator's next number, without using it up.
  static uint32_t PeekShared() {
    eng::Rng copy = eng::Random::Shared();
    return copy.NextU32();
  }
  void TapAt(eng::Vec2 at) {
    Step([at] { eng::Input::PointerDown(7, at); });
    Step([at] { eng::Input::PointerUp(7, at); });
  }
};

// Each round won sends the swallows from their place 2700 units to the right, along a
// path of its own each time.
TEST_F(AmbientEffects, SwallowsCrossTheRoundCompleteScreenOnAFreshPathEachTime) {
  StartRun(eGameStateType::Challenge);
  eng::GameObject* birds = Find("PanelNextRound/Swallows");
  ASSERT_TRUE(birds);
  auto* transit = birds->GetBehaviour<game::RandomScreenTransit>();
  ASSERT_TRUE(transit);
  std::vector<float> weights;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    CompleteRound();
    ASSERT_TRUE(Until([&] { return birds->activeInHierarchy(); }, 120));
    weights.push_back(transit->Weight());
    const eng::Vec3 start = transit->StartingPos();
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 120; ++i) {  // 2 s; the flight lasts 1.6 s
      Step();
      lowest = std::min(lowest, birds->localPosition().y - start.y);
      highest = std::max(highest, birds->localPosition().y - start.y);
    }
    EXPECT_NEAR(birds->localPosition().x, start.x + 2700, 2700 / (1.6f * 60) + 1);
    EXPECT_GE(lowest, -40.5f);  // within the authored curves
    EXPECT_LE(highest, 55.5f);
    if (GameStateManager::GetFocusedGameStateType() == eGameStateType::NextRound) Click("PanelNextRound", "Exit");
    ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::Challenge}); }, 1200));
  }
  EXPECT_NE(weights[0], weights[1]);
}

// Every background puffs now and then: each randomizer's emitters fire at intervals from
// the authored range, never while hidden, and the game's generator is left as it was.
TEST_F(AmbientEffects, EveryBackgroundFiresItsParticlesAtRandomAndOnlyWhileShown) {
  auto* manager = game::BackgroundManager::Main();
  ASSERT_TRUE(manager);
  for (game::eBackground b : {game::eBackground::Field, game::eBackground::Forest, game::eBackground::Peace,
                              game::eBackground::War}) {
    SCOPED_TRACE(game::BackgroundName(b));
    manager->SwitchToImmediate(b);
    Step();
    eng::GameObject* props = manager->instantiatedProps.get();
    ASSERT_TRUE(props);
    auto* randomizer = props->GetBehaviour<game::ParticleEmissionRandomizer>();
    ASSERT_TRUE(randomizer);
    ASSERT_FALSE(randomizer->particleSystems.empty());
    eng::ParticleEmitter* e = randomizer->particleSystems.front().get();
    ASSERT_TRUE(e);
    const uint32_t next = PeekShared();
    int firings = 0;
    bool was = false;
    const int frames = static_cast<int>(randomizer->minMaxPeriod.y * 60 * 3);
    for (int i = 0; i < frames; ++i) {
      Step();
      if (e->IsEmitting() && !was) ++firings;
      was = e->IsEmitting();
    }
    EXPECT_GE(firings, 3);
    EXPECT_LE(firings, static_cast<int>(static_cast<float>(frames) / (randomizer->minMaxPeriod.x * 60)) + 1);
    EXPECT_EQ(PeekShared(), next);
    // Hidden, it never fires; shown again, it carries on.
    e->Stop();
    e->Clear();
    e->gameObject()->SetActive(false);
    for (int i = 0; i < frames / 2; ++i) {
      Step();
      ASSERT_FALSE(e->IsEmitting());
    }
    e->gameObject()->SetActive(true);
    firings = 0;
    was = false;
    for (int i = 0; i < frames; ++i) {
      Step();
      if (e->IsEmitting() && !was) ++firings;
      was = e->IsEmitting();
    }
    EXPECT_GE(firings, 3);
  }
}

// The main menu's buttons take no touch while they slide in; once still, the About button
// opens the page shipped in the game's assets with the desktop's opener.
TEST_F(AmbientEffects, MenuButtonsIgnoreTouchesWhileSlidingAndAboutOpensTheGamesPage) {
  Frames(120);
  Press(eng::KeySpace);
  ASSERT_TRUE(Until([&] { return StackIs({eGameStateType::MainMenu}); }));
  eng::GameObject* about = Find("PanelMainMenu/AboutRoot/AboutButton");
  ASSERT_TRUE(about);
  auto* slide = Find("PanelMainMenu/AboutRoot")->GetBehaviour<game::PennerTween>();
  auto* collider = about->GetBehaviour<eng::UICollider>();
  ASSERT_TRUE(slide && collider);
  auto* uiCamera = Find("UICamera")->GetBehaviour<eng::UICamera>();
  ASSERT_TRUE(uiCamera);
  Step();
  ASSERT_TRUE(slide->isActive());
  EXPECT_FALSE(collider->enabled());
  EXPECT_EQ(eng::UICamera::Raycast(uiCamera->UIToScreen(about->position())), nullptr);
  ASSERT_TRUE(Until([&] { return !slide->isActive(); }, 120));
  // The button column slides a little longer than the corner buttons: it stays untouchable
  // until it stops, while the corners already take touches.
  auto* column = Find("PanelMainMenu/Buttons")->GetBehaviour<game::PennerTween>();
  ASSERT_TRUE(column->isActive());
  Step();
  EXPECT_FALSE(Find("PanelMainMenu/Buttons/PlayButton")->GetBehaviour<eng::UICollider>()->enabled());
  ASSERT_TRUE(Until([&] { return !column->isActive(); }, 120));
  Step();
  EXPECT_TRUE(collider->enabled());
  for (const char* other : {"Buttons/PlayButton", "BackRoot/BackButton", "Social/ScoresButton"})
    EXPECT_TRUE(Find(std::string("PanelMainMenu/") + other)->GetBehaviour<eng::UICollider>()->enabled()) << other;
  TapAt(uiCamera->UIToScreen(about->position()));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "about.html");
  std::string error;
  const std::string url = app::ResolveLink(opened[0], session.assetsDir, error);
  ASSERT_EQ(url.rfind("file:///", 0), 0u) << error;
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(session.assetsDir) / "about.html"));
}

// A flyby's path and a puff's timing come from a generator of their own: a seeded run
// deals the same numbers to the play with or without them.
TEST(AmbientEffectsAlone, TransitAndRandomEmissionLeaveTheGamesGeneratorAlone) {
  eng::Scene scene;
  scene.MakeCurrent();
  eng::Random::Seed(5);
  const uint32_t next = eng::Rng(eng::Random::Shared()).NextU32();
  eng::GameObject* g = scene.CreateObject("Flyby");
  g->SetActive(false);
  auto* transit = g->AddBehaviour<game::RandomScreenTransit>();
  eng::GameObject* puff = scene.CreateObject("Puff");
  puff->SetActive(false);
  auto* emitter = puff->AddBehaviour<eng::ParticleEmitter>();
  emitter->seed = 3;  // an authored seed: the emitter draws nothing either
  emitter->playOnAwake = false;
  emitter->loop = false;
  emitter->duration = 0.2f;
  auto* randomizer = puff->AddBehaviour<game::ParticleEmissionRandomizer>();
  randomizer->particleSystems.emplace_back(emitter);
  randomizer->minMaxPeriod = {0.1f, 0.3f};
  puff->SetActive(true);
  std::vector<float> weights;
  for (int k = 0; k < 3; ++k) {
    g->SetActive(true);
    weights.push_back(transit->Weight());
    for (int i = 0; i < 100; ++i) eng::RunFrame(scene, 1 / 60.0);
    EXPECT_NEAR(g->localPosition().x, 2700, 2700 / 90.0f + 1);
    g->SetActive(false);
  }
  EXPECT_TRUE(weights[0] != weights[1] || weights[1] != weights[2]);
  EXPECT_EQ(eng::Rng(eng::Random::Shared()).NextU32(), next);
}

// Links a link button may name: web links pass as they stand, a bare name is a page in the
// assets folder, and a name that climbs out of it or is missing is refused with a reason.
TEST(ResolveLink, WebLinksPassBareNamesAreShippedPagesAndEscapesAreRefused) {
  const std::string assets = std::string(TUFTON_SOURCE_DIR) + "/assets";
  struct Case {
    const char* link;
    bool ok;
    const char* prefix;
  } cases[] = {
      {"https://example.org/x?y=1", true, "https://example.org/x?y=1"},
      {"mailto:someone@example.org", true, "mailto:"},
      {"about.html", true, "file:///"},
      {"../CMakeLists.txt", false, ""},
      {"/etc/passwd", false, ""},
      {"missing.html", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    std::string error;
    const std::string url = app::ResolveLink(c.link, assets, error);
    EXPECT_EQ(!url.empty(), c.ok);
    if (c.ok) {
      EXPECT_EQ(url.rfind(c.prefix, 0), 0u);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  std::string error;
  EXPECT_NE(app::ResolveLink("about.html", assets, error).find("/assets/about.html"), std::string::npos);
}

}  // namespace
