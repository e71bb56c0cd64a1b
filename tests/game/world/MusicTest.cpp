// The music on the real scene: the category of each screen, the cross-fade between them,
// the play tunes in turn and the speed of the play tune following the wolves.
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
#include "game/world/MusicManager.h"
#include "tests/game/flow/RunSession.h"
#include "tests/support/LogCapture.h"

using game::eGameStateType;
using game::GameStateManager;
using game::MusicManager;
using Cat = game::MusicManager::eCategory;

namespace {

struct Music : testrun::RunSession {
  static MusicManager* M() { return MusicManager::Main(); }
  static eng::SoundSource* Source(Cat c) {
    MusicManager::CategoryData* d = M()->GetDataForCategory(c);
    return d ? d->audioSource.get() : nullptr;
  }
};

TEST_F(Music, MenuThenPlayCrossFadesWithAnSCurveThenDeathAndBackToTheMenu) {
  ASSERT_TRUE(M());
  EXPECT_EQ(M()->CurrentCategory(), Cat::MainMenu);
  Frames(120);  // the menu tune has faded in from silence
  ASSERT_TRUE(Source(Cat::MainMenu));
  EXPECT_FLOAT_EQ(Source(Cat::MainMenu)->volume, game::GameRoot::DefaultMusicVolume);

  StartRun(eGameStateType::Challenge);
  EXPECT_EQ(M()->CurrentCategory(), Cat::GamePlay);
  eng::SoundSource* play = Source(Cat::GamePlay);
  eng::SoundSource* menu = Source(Cat::MainMenu);
  ASSERT_TRUE(play);
  EXPECT_EQ(play->clip, "music_gameplay");
  // Half way through the 1.5 s fade each tune stands at half volume (3p² - 2p³ at p = ½);
  // at a quarter the new tune is still below a quarter of its volume.
  Frames(22);
  EXPECT_LT(play->volume, 0.25f * game::GameRoot::DefaultMusicVolume);
  Frames(23);
  EXPECT_NEAR(play->volume, 0.5f * game::GameRoot::DefaultMusicVolume, 0.01f);
  EXPECT_NEAR(menu->volume + play->volume, game::GameRoot::DefaultMusicVolume, 0.002f);
  Frames(60);
  EXPECT_FLOAT_EQ(play->volume, game::GameRoot::DefaultMusicVolume);
  EXPECT_FLOAT_EQ(menu->volume, 0);
  EXPECT_FALSE(menu->IsPlaying());  // a faded-out tune is paused

  // The wolves' speed is the tune's speed.
  Spawner()->ChangeTimeScaleForEnemies(0.6f);
  EXPECT_FLOAT_EQ(play->pitch, 0.6f);
  Spawner()->ChangeTimeScaleForEnemies(1);

  Die();  // what the explosion's end does: the death tune
  M()->StopCategory(Cat::GamePlay);
  M()->PlayCategory(Cat::Death);
  EXPECT_EQ(M()->CurrentCategory(), Cat::Death);
  Frames(100);
  EXPECT_FLOAT_EQ(play->volume, 0);
  EXPECT_FLOAT_EQ(Source(Cat::Death)->volume, game::GameRoot::DefaultMusicVolume);

  GameStateManager::PopAll();
  GameStateManager::PushGameState(eGameStateType::MainMenu);
  EXPECT_EQ(M()->CurrentCategory(), Cat::MainMenu);
  EXPECT_TRUE(menu->IsPlaying());
}

// Each run takes the next play tune; asking for the category already playing changes nothing.
TEST_F(Music, PlayTunesInTurnAndRepeatRequestsDoNotRestart) {
  std::vector<std::string> tunes;
  for (int run = 0; run < 3; ++run) {
    StartRun(eGameStateType::Challenge);
    tunes.push_back(Source(Cat::GamePlay)->clip);
    Frames(20);
    M()->PlayCategory(Cat::GamePlay);
    EXPECT_EQ(Source(Cat::GamePlay)->clip, tunes.back());
    GameStateManager::PopAll();
    GameStateManager::PushGameState(eGameStateType::MainMenu);
  }
  EXPECT_EQ(tunes, (std::vector<std::string>{"music_gameplay", "music_gameplay2", "music_gameplay"}));
}

// Leaving the end of a run goes back to the menu through the play state, which asks for
// the play tune on its way: that request gives its turn back, so the next run plays the
// other tune, and no play tune goes on unheard under the menu.
TEST_F(Music, TheRunAfterADeathPlaysTheOtherTune) {
  StartRun(eGameStateType::Challenge);
  EXPECT_EQ(Source(Cat::GamePlay)->clip, "music_gameplay");
  Frames(100);
  Die();
  M()->StopCategory(Cat::GamePlay);
  M()->PlayCategory(Cat::Death);
  Frames(150);
  GameStateManager::PopAll();  // what leaving the end-of-run screen for the menu does
  GameStateManager::PushGameState(eGameStateType::MainMenu);
  EXPECT_EQ(M()->CurrentCategory(), Cat::MainMenu);
  Frames(120);
  EXPECT_FALSE(Source(Cat::GamePlay)->IsPlaying());
  StartRun(eGameStateType::Challenge);
  EXPECT_EQ(Source(Cat::GamePlay)->clip, "music_gameplay2");
  EXPECT_TRUE(Source(Cat::GamePlay)->IsPlaying());
}

// A cross-fade that starts while another is under way goes on from where each tune stands.
TEST_F(Music, ACrossFadeStartedDuringAnotherDoesNotJump) {
  Frames(120);
  StartRun(eGameStateType::Challenge);
  Frames(45);  // half way through the menu-to-play fade
  const float play = Source(Cat::GamePlay)->volume, menu = Source(Cat::MainMenu)->volume;
  ASSERT_GT(play, 0.3f * game::GameRoot::DefaultMusicVolume);
  M()->PlayCategory(Cat::Death);
  Step();
  const float step = 0.02f * game::GameRoot::DefaultMusicVolume;  // a frame's share of a fade, at most
  EXPECT_NEAR(Source(Cat::GamePlay)->volume, play, step);
  EXPECT_NEAR(Source(Cat::MainMenu)->volume, menu, step);
  EXPECT_LT(Source(Cat::Death)->volume, step);
  Frames(120);
  EXPECT_FLOAT_EQ(Source(Cat::GamePlay)->volume, 0);
  EXPECT_FLOAT_EQ(Source(Cat::Death)->volume, game::GameRoot::DefaultMusicVolume);
}

// A category without a tune says so and leaves the current one playing.
TEST_F(Music, MissingClipIsLoggedAndKeepsTheCategory) {
  LogCapture log;
  M()->deathClip = "";
  M()->PlayCategory(Cat::Death);
  EXPECT_TRUE(log.Contains("MusicManager:FadeToCategory: couldn't pick a clip for category <Death>"));
  EXPECT_EQ(M()->CurrentCategory(), Cat::MainMenu);
}

}  // namespace
