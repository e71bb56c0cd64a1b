#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Frame.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "engine/ui/UISprite.h"
#include "game/ui/SoundController.h"
#include "tests/support/TempPath.h"

// A stored "Muted" = 1 starts silent showing the off face; a click turns sound on,
// shows the on face and saves "Muted" = 0.
TEST(SoundController, StoredMuteStartsSilentAndAClickTurnsSoundOnAndSaves) {
  const auto file = TestTempPath("sound-toggle-settings.json");
  std::filesystem::remove(file);
  eng::Settings::Open(file.string());
  eng::Settings::SetInt("Muted", 1);
  eng::Audio::SetMasterVolume(1);

  eng::Scene scene;
  scene.MakeCurrent();
  eng::GameObject* toggle = scene.CreateObject("Toggle");
  auto* on = scene.CreateObject("On", toggle)->AddBehaviour<eng::UISprite>();
  auto* off = scene.CreateObject("Off", toggle)->AddBehaviour<eng::UISprite>();
  auto* sound = toggle->AddBehaviour<game::SoundController>();
  sound->on = on;
  sound->off = off;
  eng::RunFrame(scene, 1 / 60.0);
  EXPECT_FLOAT_EQ(eng::Audio::MasterVolume(), 0);
  EXPECT_FALSE(on->gameObject()->activeSelf());
  EXPECT_TRUE(off->gameObject()->activeSelf());

  sound->OnClick();
  EXPECT_FLOAT_EQ(eng::Audio::MasterVolume(), 1);
  EXPECT_TRUE(on->gameObject()->activeSelf());
  eng::Settings::Open(file.string());  // what was saved
  EXPECT_EQ(eng::Settings::GetInt("Muted", -1), 0);
}
