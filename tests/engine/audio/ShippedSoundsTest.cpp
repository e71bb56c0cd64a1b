#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"

namespace {

// The game's own recipes, checked by measurement since nobody can listen in CI.
// Set TUFTON_SOUND_DUMP to a folder to get every sound as a WAV file there.
TEST(ShippedSounds, EveryRecipeLoadsCleanAndSoundsSane) {
  eng::SoundBank bank;
  EXPECT_EQ(bank.LoadFolder(std::string(TUFTON_SOURCE_DIR) + "/assets/sounds"), 0);
  const char* effects[] = {"fire",     "colorchange", "bite",         "death",         "explosion", "wolfarrive",
                           "wolfdeath", "multikill",  "layeroff",     "itemdrop",      "itemcollect", "shield",
                           "lightning", "wind",       "roundcomplete", "countup",      "button",    "pause",
                           "gameover"};
  const char* music[] = {"music_menu", "music_gameplay", "music_gameover"};
  const char* dump = std::getenv("TUFTON_SOUND_DUMP");

  auto checkLevels = [&](const eng::AudioClip& c) {
    EXPECT_LE(c.Peak(), 0.95f) << c.Name();  // headroom: several sounds play at once
    EXPECT_GT(c.Rms(), 0.05f) << c.Name();   // audible, not a whisper
    EXPECT_LT(c.Rms(), 0.4f) << c.Name();    // not a wall of noise
    EXPECT_LT(std::fabs(c.DcOffset()), 0.005f) << c.Name();
    if (dump) eng::Synth::WriteWav(c, std::string(dump) + "/" + c.Name() + ".wav");
  };
  for (const char* name : effects) {
    auto clip = bank.Get(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->Length(), 0.02f) << name;
    EXPECT_LT(clip->Length(), 3.0f) << name;
    // starts from silence, so it never clicks in
    EXPECT_LT(std::fabs(clip->Samples().front()), 0.01f) << name;
    checkLevels(*clip);
  }
  for (const char* name : music) {
    auto clip = bank.Get(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GE(clip->Length(), 8.0f) << name;
    EXPECT_LE(clip->Length(), 30.0f) << name;
    // a loop's end leads straight into its start
    EXPECT_LT(std::fabs(clip->Samples().back() - clip->Samples().front()), 0.02f) << name;
    checkLevels(*clip);
  }
  auto sting = bank.Get("music_roundcomplete");
  ASSERT_TRUE(sting);
  EXPECT_LT(sting->Length(), 8.0f);
  checkLevels(*sting);
}

}  // namespace
