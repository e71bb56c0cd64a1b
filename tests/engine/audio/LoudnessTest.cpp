#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/Loudness.h"

namespace {

std::vector<float> Sine(double freq, double amplitude, double seconds, double phase = 0) {
  std::vector<float> s(static_cast<size_t>(seconds * eng::AudioClip::kSampleRate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2 * 3.14159265358979 * freq * static_cast<double>(i) /
                                                   eng::AudioClip::kSampleRate + phase));
  return s;
}

// The meters' reference points: a 1 kHz sine at full scale reads -3.01 LUFS; loudness
// follows level; a gap of silence is gated out; a quarter-rate sine sampled off its crests
// shows its real peak.
TEST(Loudness, MeetsTheReferencePoints) {
  struct Case {
    double amplitude;
    double lufs;
  };
  const Case cases[] = {{1.0, -3.01}, {0.1, -23.01}, {0.01, -43.01}};
  for (const Case& c : cases) EXPECT_NEAR(eng::Loudness::IntegratedLufs(Sine(1000, c.amplitude, 3)), c.lufs, 0.05);

  std::vector<float> gapped = Sine(1000, 0.1, 2);
  gapped.resize(gapped.size() * 3, 0.0f);  // four seconds of silence after
  // Only the three blocks straddling the edge (3/4, 1/2 and 1/4 full) count beside the 17
  // full ones: 10 log10(18.5 / 20) below the tone.
  EXPECT_NEAR(eng::Loudness::IntegratedLufs(gapped), -23.01 + 10 * std::log10(18.5 / 20), 0.05);
  EXPECT_EQ(eng::Loudness::IntegratedLufs(std::vector<float>(44100, 0.0f)), eng::Loudness::kSilence);

  const std::vector<float> offCrest = Sine(eng::AudioClip::kSampleRate / 4.0, 1.0, 0.5, 3.14159265358979 / 4);
  EXPECT_NEAR(eng::Loudness::SamplePeakDb(offCrest.data(), offCrest.size()), -3.01, 0.05);
  EXPECT_NEAR(eng::Loudness::TruePeakDb(offCrest), 0.0, 0.3);
}

TEST(Limiter, HoldsTheCeilingBetweenSamplesAndPassesQuietSoundUntouched) {
  eng::Limiter limiter(0.8f);
  std::vector<float> loud = Sine(eng::AudioClip::kSampleRate / 4.0, 2.0, 1, 3.14159265358979 / 4);
  loud.resize(loud.size() + 1000, 0.0f);  // through to its end, as the limiter hears it
  limiter.Process(loud.data(), static_cast<int>(loud.size()));
  EXPECT_LE(eng::Loudness::TruePeakDb(loud), 20 * std::log10(0.8) + 0.1);

  eng::Limiter gentle(0.8f);
  std::vector<float> quiet = Sine(440, 0.5, 1);
  const std::vector<float> before = quiet;
  gentle.Process(quiet.data(), static_cast<int>(quiet.size()));
  const int d = gentle.Latency();
  for (size_t i = static_cast<size_t>(d); i < quiet.size(); i += 97) ASSERT_EQ(quiet[i], before[i - d]) << i;
  EXPECT_EQ(gentle.LowestGain(), 1.0f);
}

}  // namespace
