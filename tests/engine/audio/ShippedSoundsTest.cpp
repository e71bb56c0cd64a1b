#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Loudness.h"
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
                           "lightning", "wind",       "roundcomplete", "countup",      "button",    "pause", "chirp",
                           "gameover", "roots", "fairycast", "miss", "unlock"};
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
  double effectsRms = 0;
  for (const char* name : effects) effectsRms += bank.Get(name) ? bank.Get(name)->Rms() : 0;
  effectsRms /= static_cast<double>(std::size(effects));
  struct Tune {
    const char* name;
    float minSeconds;
  };
  // Play tunes loop for minutes at a time, so each is long enough not to wear thin.
  const Tune music[] = {{"music_menu", 8}, {"music_gameplay", 30}, {"music_gameplay2", 30}, {"music_gameover", 8}};
  for (const Tune& tune : music) {
    auto clip = bank.Get(tune.name);
    ASSERT_TRUE(clip) << tune.name;
    EXPECT_GE(clip->Length(), tune.minSeconds) << tune.name;
    EXPECT_LE(clip->Length(), 60.0f) << tune.name;
    const std::vector<float>& s = clip->Samples();
    // A seamless loop: the step from the last sample to the first is no bigger than the
    // ordinary steps inside the tune, and the level does not jump across the seam.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); i += 7) steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 99 / 100] + 0.002f) << tune.name;
    auto rmsOf = [&](size_t from, size_t n) {
      double sum = 0;
      for (size_t i = from; i < from + n; ++i) sum += static_cast<double>(s[i]) * s[i];
      return std::sqrt(sum / static_cast<double>(n));
    };
    const size_t window = eng::AudioClip::kSampleRate / 4;
    const double head = rmsOf(0, window), tail = rmsOf(s.size() - window, window);
    EXPECT_LT(std::fabs(head - tail), 0.5 * std::max(head, tail) + 0.01) << tune.name;
    // Every tune mastered to one loudness, so the music neither jumps nor drops between
    // screens; the music volume then sets it under the effects.
    EXPECT_NEAR(eng::Loudness::IntegratedLufs(s), -16.0, 0.3) << tune.name;
    checkLevels(*clip);
  }
  // The rainbow's hum carries a whole show of some four seconds: longer than an effect,
  // as loud as one, and silent at both ends so it neither clicks in nor is cut off.
  auto hum = bank.Get("rainbowhum");
  ASSERT_TRUE(hum);
  EXPECT_GT(hum->Length(), 3.5f);
  EXPECT_LT(hum->Length(), 6.0f);
  EXPECT_LT(std::fabs(hum->Samples().front()), 0.01f);
  EXPECT_LT(std::fabs(hum->Samples().back()), 0.01f);
  EXPECT_GT(hum->Rms(), 0.5 * effectsRms);
  EXPECT_LT(hum->Rms(), 2.0 * effectsRms);
  checkLevels(*hum);
  auto sting = bank.Get("music_roundcomplete");
  ASSERT_TRUE(sting);
  EXPECT_LT(sting->Length(), 8.0f);
  EXPECT_NEAR(eng::Loudness::IntegratedLufs(sting->Samples()), -16.0, 0.3);
  checkLevels(*sting);
}

}  // namespace

namespace {

// The share of a sound's energy above 6 kHz (a second-order high-pass).
double HighShare(const std::vector<float>& s) {
  const double pi = 3.14159265358979, w = 2 * pi * 6000 / eng::AudioClip::kSampleRate, alpha = std::sin(w) / (2 * 0.7071);
  const double a0 = 1 + alpha, b0 = (1 + std::cos(w)) / 2 / a0, b1 = -(1 + std::cos(w)) / a0, b2 = b0;
  const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0, high = 0, all = 0;
  for (float x : s) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    high += y * y;
    all += static_cast<double>(x) * x;
  }
  return all > 0 ? high / all : 0;
}

// Levelled by how often they play: what sounds dozens of times a round sits well under the
// rare big events, and the shot, the most repeated of all, is soft rather than bright.
TEST(ShippedSounds, FrequentSoundsSitUnderRareOnesAndTheShotIsSoft) {
  eng::SoundBank bank;
  ASSERT_EQ(bank.LoadFolder(std::string(TUFTON_SOURCE_DIR) + "/assets/sounds"), 0);
  auto loud = [&](const char* name) { return eng::Loudness::MomentaryMaxLufs(bank.Get(name)->Samples()); };
  for (const char* often : {"fire", "colorchange", "wolfdeath", "button", "countup", "miss"})
    for (const char* rare : {"explosion", "lightning", "gameover", "multikill"})
      EXPECT_LT(loud(often), loud(rare) - 4.0) << often << " against " << rare;
  EXPECT_LT(HighShare(bank.Get("fire")->Samples()), 0.02);
}

// A run without sound knows every clip's length without rendering it, and a clip rendered
// late holds exactly the samples of one rendered at start-up.
TEST(ShippedSounds, LazyBankMatchesTheRenderedOneSampleForSample) {
  const std::string dir = std::string(TUFTON_SOURCE_DIR) + "/assets/sounds";
  eng::SoundBank now, later;
  ASSERT_EQ(now.LoadFolder(dir, true), 0);
  ASSERT_EQ(later.LoadFolder(dir, false), 0);
  ASSERT_EQ(now.Size(), later.Size());
  for (const char* name : {"fire", "bite", "gameover", "wind"}) {
    auto a = now.Get(name), b = later.Get(name);
    ASSERT_TRUE(a && b) << name;
    EXPECT_EQ(a->SampleCount(), b->SampleCount()) << name;
    EXPECT_EQ(a->Samples(), b->Samples()) << name;
  }
}

}  // namespace
