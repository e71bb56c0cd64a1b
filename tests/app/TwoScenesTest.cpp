#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GalleryController.h"
#include "app/GameSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Font.h"
#include "engine/ui/UIAssets.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UILabel.h"
#include "game/color/ColorMap.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/TimeManager.h"

namespace {

void Configure(app::Session& s, const std::string& sceneName) {
  s.dataDir = std::string(TUFTON_SOURCE_DIR) + "/data";
  s.assetsDir = std::string(TUFTON_SOURCE_DIR) + "/assets";
  s.sceneName = sceneName;
  s.headless = true;
  s.draw = false;
  s.seed = 3;
}

void ConfigureGame(app::Session& s) {
  Configure(s, "scene");
  s.mode = app::StartMode::Challenge;
  s.autoplay = true;
}

int GameScoreAfter(app::Session& game, int frames) {
  for (int i = 0; i < frames; ++i) EXPECT_TRUE(game.Frame());
  auto* sheep = game.scene().FindBehaviour<game::Player>();
  return sheep ? sheep->scores().Score() : -1;
}

}  // namespace

// Each scene owns its clock, input, sequences and touch routing, so the gallery and a
// bot's run stepped in turn in one process neither see nor disturb each other: the run
// scores exactly what it scores alone, and a tap given to the gallery counts there only.
TEST(TwoScenes, TheGalleryAndTheGameStepSideBySideEachInItsOwnWorld) {
  constexpr int kFrames = 600;
  int alone = 0;
  {
    app::Session game;
    ConfigureGame(game);
    std::string error;
    ASSERT_TRUE(game.Start({}, error)) << error;
    alone = GameScoreAfter(game, kFrames);
  }
  ASSERT_GT(alone, 0) << "the bot scores nothing alone, so the comparison says nothing";

  app::Session game, gallery;
  ConfigureGame(game);
  Configure(gallery, "gallery");
  std::string error;
  ASSERT_TRUE(game.Start({}, error)) << error;
  ASSERT_TRUE(gallery.Start({}, error)) << error;

  eng::GameObject* tap = gallery.scene().Find("/UI Root/Panel/Buttons/Tap");
  ASSERT_NE(tap, nullptr);
  const auto* uiCamera = gallery.scene().Find("/UI Root/UI Camera")->GetBehaviour<eng::UICamera>();
  const eng::Vec2 onTap = uiCamera->UIToScreen(tap->position());

  int together = 0;
  for (int i = 0; i < kFrames; ++i) {
    if (i == 100) gallery.scene().input().QueueTap(onTap);
    ASSERT_TRUE(game.Frame());
    if (i % 2 == 0) { ASSERT_TRUE(gallery.Frame()); }
  }
  auto* sheep = game.scene().FindBehaviour<game::Player>();
  ASSERT_NE(sheep, nullptr);
  together = sheep->scores().Score();

  EXPECT_EQ(together, alone);
  EXPECT_EQ(game.scene().time().frameCount, kFrames);
  EXPECT_EQ(gallery.scene().time().frameCount, kFrames / 2);
  EXPECT_GT(gallery.scene().time().time, 0);
  EXPECT_EQ(gallery.scene().Find("/Gallery")->GetBehaviour<app::GalleryController>()->clicks(), 1);
  EXPECT_GT(gallery.scene().Find("/Gallery")->GetBehaviour<app::GalleryController>()->sweepProgress(), 0);
  EXPECT_EQ(eng::Scene::Current(), &gallery.scene()) << "the scene made current last stays current";
  gallery.Stop();
  game.Stop();
  EXPECT_EQ(eng::Scene::Current(), nullptr);
}

// Two games in one process, each with its own registry, state stack, time manager and
// generators: a challenge and an insanity run stepped in turn play exactly as each plays
// alone, and the game's shared calls answer for the scene being run.
TEST(TwoScenes, TwoGamesStepSideBySideAndEachPlaysAsItDoesAlone) {
  constexpr int kFrames = 600;
  struct Run {
    app::StartMode mode;
    uint64_t seed;
    int alone = 0;
  };
  Run runs[] = {{app::StartMode::Challenge, 3}, {app::StartMode::Insanity, 7}};
  auto configure = [](app::Session& s, const Run& r) {
    ConfigureGame(s);
    s.mode = r.mode;
    s.seed = r.seed;
  };
  for (Run& r : runs) {
    app::Session game;
    configure(game, r);
    std::string error;
    ASSERT_TRUE(game.Start({}, error)) << error;
    r.alone = GameScoreAfter(game, kFrames);
    ASSERT_GT(r.alone, 0) << "the bot scores nothing alone, so the comparison says nothing";
  }
  ASSERT_NE(runs[0].alone, runs[1].alone) << "the two runs must differ for a mix-up to show";

  app::Session a, b;
  configure(a, runs[0]);
  configure(b, runs[1]);
  std::string error;
  ASSERT_TRUE(a.Start({}, error)) << error;
  ASSERT_TRUE(b.Start({}, error)) << error;
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_TRUE(a.Frame());
    ASSERT_TRUE(b.Frame());
    if (i == kFrames / 2) {
      // A slow-down asked for in one game leaves the other's clock alone.
      eng::Scene::Scope inA(&a.scene());
      int requester;
      auto slow = game::TimeManager::RequestTimeScale(0.5f, &requester);
      EXPECT_FLOAT_EQ(a.scene().time().timeScale, 0.5f);
      EXPECT_FLOAT_EQ(b.scene().time().timeScale, 1.0f);
      game::TimeManager::EndTimeRequest(slow);
      EXPECT_FLOAT_EQ(a.scene().time().timeScale, 1.0f);
    }
  }
  app::Session* sessions[] = {&a, &b};
  const game::eGameStateType kinds[] = {game::eGameStateType::Challenge, game::eGameStateType::Insanity};
  for (int k = 0; k < 2; ++k) {
    eng::Scene& scene = sessions[k]->scene();
    eng::Scene::Scope running(&scene);
    auto* sheep = scene.FindBehaviour<game::Player>();
    ASSERT_NE(sheep, nullptr);
    EXPECT_EQ(game::GameRoot::PlayerMain(), sheep) << "run " << k;
    EXPECT_EQ(sheep->scores().Score(), runs[k].alone) << "run " << k;
    EXPECT_EQ(game::GameRoot::LastGameTypePlayed(), kinds[k]) << "run " << k;
    EXPECT_TRUE(game::GameStateManager::IsActive(kinds[k])) << "run " << k;
    EXPECT_EQ(scene.time().frameCount, kFrames);
  }
}

// Each session's scene plays with the palette of its own data folder and measures and
// draws with its own art and fonts: starting a second session on other data neither takes
// the first one's store nor hands it the second one's palette, and stopping the second
// leaves the first one's labels their fonts.
TEST(TwoScenes, EachSessionKeepsItsOwnPaletteArtAndFonts) {
  // The gallery runs on a copy of the data whose yellow is drawn another way.
  const std::filesystem::path otherData =
      std::filesystem::temp_directory_path() / ("tufton-two-scenes-" + std::to_string(::getpid()));
  std::filesystem::remove_all(otherData);
  std::filesystem::copy(std::string(TUFTON_SOURCE_DIR) + "/data", otherData, std::filesystem::copy_options::recursive);
  {
    std::ifstream in(otherData / "palette.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string palette = text.str();
    const size_t at = palette.find("#FFE61A");
    ASSERT_NE(at, std::string::npos);
    palette.replace(at, 7, "#FFEE33");
    std::ofstream(otherData / "palette.json") << palette;
  }
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{otherData};

  app::Session game, gallery;
  ConfigureGame(game);
  Configure(gallery, "gallery");
  gallery.dataDir = otherData.string();
  std::string error;
  ASSERT_TRUE(game.Start({}, error)) << error;
  ASSERT_TRUE(gallery.Start({}, error)) << error;
  app::Session* sessions[] = {&game, &gallery};
  const eng::Color yellows[] = {{1, 0xE6 / 255.0f, 0x1A / 255.0f, 1}, {1, 0xEE / 255.0f, 0x33 / 255.0f, 1}};
  auto checkOwnData = [&](int k) {
    eng::Scene::Scope running(&sessions[k]->scene());
    const game::ColorMap* palette = game::ColorMap::Instance();
    ASSERT_NE(palette, nullptr) << "session " << k;
    const eng::Color drawn = palette->GetRenderColor({1, 1, 0, 1});
    EXPECT_NEAR(drawn.g, yellows[k].g, 1e-3f) << "session " << k;
    EXPECT_NEAR(drawn.b, yellows[k].b, 1e-3f) << "session " << k;
    EXPECT_EQ(eng::UIAssets::Of(sessions[k]->scene()).Textures(), &sessions[k]->textures()) << "session " << k;
  };
  for (int k = 0; k < 2; ++k) checkOwnData(k);
  eng::Font* gameFont = eng::UIAssets::Of(game.scene()).GetFont(20);
  eng::Font* galleryFont = eng::UIAssets::Of(gallery.scene()).GetFont(20);
  ASSERT_NE(gameFont, nullptr);
  ASSERT_NE(galleryFont, nullptr);
  EXPECT_NE(gameFont, galleryFont);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(game.Frame());
    ASSERT_TRUE(gallery.Frame());
  }
  for (int k = 0; k < 2; ++k) checkOwnData(k);

  gallery.Stop();
  checkOwnData(0);
  auto* label = game.scene().FindBehaviour<eng::UILabel>(true);
  ASSERT_NE(label, nullptr);
  label->SetText("W");
  const float narrow = label->PrintedSize().x;
  label->SetText("WWWW");
  EXPECT_GT(label->PrintedSize().x, narrow * 3) << "the game's labels lost their fonts with the gallery";
  EXPECT_EQ(eng::UIAssets::Of(game.scene()).GetFont(20), gameFont);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(game.Frame());
}
