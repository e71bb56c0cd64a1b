#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"
#include "tests/support/TempPath.h"

namespace {

using eng::AudioClip;
using eng::Synth;

constexpr int kRate = AudioClip::kSampleRate;

std::shared_ptr<AudioClip> Render(const std::string& json) {
  std::string error;
  auto clip = Synth::RenderText(json, "test.json", &error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

float PeakBetween(const AudioClip& c, float from, float to) {
  size_t a = static_cast<size_t>(from * kRate), b = std::min(c.SampleCount(), static_cast<size_t>(to * kRate));
  float p = 0;
  for (size_t i = a; i < b; ++i) p = std::max(p, std::fabs(c.Samples()[i]));
  return p;
}

// Pitch from upward zero crossings.
float FrequencyBetween(const AudioClip& c, float from, float to) {
  size_t a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
  int crossings = 0;
  for (size_t i = a + 1; i < b; ++i) crossings += c.Samples()[i - 1] < 0 && c.Samples()[i] >= 0;
  return static_cast<float>(crossings) / (to - from);
}

TEST(Synth, SameRecipeSameSamples) {
  const char* recipes[] = {
      R"({"voices":[{"wave":"noise","freq":[9000,300],"duration":0.05,"lowpass":[5000,200]},
                    {"wave":"saw","freq":300,"duration":0.05,"detune":20,"vibrato":{"rate":6}}],
          "echo":{"delay":0.02}})",
      R"({"type":"music","tempo":240,"instruments":{"d":{"wave":"noise","note":44100},"b":{"wave":"square","bend":-5}},
          "tracks":[{"instrument":"d","notes":"x . x x"},{"instrument":"b","notes":"C3 - E3+G3 ."}]})",
  };
  for (const char* json : recipes) {
    auto a = Render(json), b = Render(json);
    ASSERT_TRUE(a && b);
    ASSERT_GT(a->SampleCount(), 0u);
    EXPECT_EQ(a->Samples(), b->Samples()) << json;
  }
}

TEST(Synth, LengthIsTheLastVoicesEnd) {
  // start + held time + release of the voice that ends last
  auto clip = Render(R"({"voices":[{"wave":"sine","freq":440,"duration":0.1,"envelope":{"release":0.05}},
                                   {"wave":"sine","freq":440,"start":0.2,"duration":0.15,"envelope":{"release":0.1}}]})");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->Length(), 0.45f, 1.5f / kRate);
  EXPECT_EQ(clip->Name(), "test");
}

TEST(Synth, EnvelopeRisesHoldsAndFallsSilent) {
  // One note: 20 ms attack, 50 ms decay to half, held until 0.3 s, released over 0.1 s;
  // a second voice much later keeps the clip running past the release.
  auto clip = Render(R"({"peak":0.8,"voices":[
      {"wave":"sine","freq":500,"duration":0.3,"envelope":{"attack":0.02,"decay":0.05,"sustain":0.5,"release":0.1}},
      {"wave":"sine","freq":500,"start":0.8,"duration":0.1,"volume":0.5}]})");
  ASSERT_TRUE(clip);
  float onset = PeakBetween(*clip, 0, 0.005f);
  float top = PeakBetween(*clip, 0.015f, 0.03f);
  float held = PeakBetween(*clip, 0.15f, 0.29f);
  EXPECT_LT(onset, 0.3f * top);
  EXPECT_NEAR(top, 0.8f, 0.05f);  // the attack's top is the loudest moment, scaled to the peak
  EXPECT_NEAR(held / top, 0.5f, 0.05f);
  EXPECT_LT(PeakBetween(*clip, 0.36f, 0.4f), held * 0.2f);  // well into the release
  EXPECT_LT(PeakBetween(*clip, 0.42f, 0.79f), 1e-3f);        // silent once released
  EXPECT_GT(PeakBetween(*clip, 0.8f, 0.9f), 0.1f);
}

TEST(Synth, PitchFollowsSweepsAndArpeggios) {
  auto steady = Render(R"({"voices":[{"wave":"sine","freq":440,"duration":0.5}]})");
  auto sweep = Render(R"({"voices":[{"wave":"triangle","freq":[200,800],"duration":0.4,"envelope":{"release":0}}]})");
  auto arp = Render(R"({"voices":[{"wave":"sine","freq":300,"duration":0.4,
                        "arpeggio":{"steps":[0,12],"step":0.2,"loop":false}}]})");
  ASSERT_TRUE(steady && sweep && arp);
  EXPECT_NEAR(FrequencyBetween(*steady, 0.1f, 0.4f), 440, 10);
  // an exponential slide from 200 to 800 Hz passes 400 Hz half way
  EXPECT_NEAR(FrequencyBetween(*sweep, 0.18f, 0.22f), 400, 50);
  EXPECT_NEAR(FrequencyBetween(*sweep, 0.0f, 0.04f), 210, 50);
  EXPECT_NEAR(FrequencyBetween(*arp, 0.05f, 0.19f), 300, 15);
  EXPECT_NEAR(FrequencyBetween(*arp, 0.21f, 0.39f), 600, 25);
}

TEST(Synth, LowPassDarkensNoise) {
  auto open = Render(R"({"peak":0.5,"voices":[{"wave":"noise","freq":44100,"duration":0.3}]})");
  auto dark = Render(R"({"peak":0.5,"voices":[{"wave":"noise","freq":44100,"duration":0.3,"lowpass":300}]})");
  ASSERT_TRUE(open && dark);
  // a darker sound changes sign far less often
  EXPECT_LT(FrequencyBetween(*dark, 0.05f, 0.25f), 0.2f * FrequencyBetween(*open, 0.05f, 0.25f));
}

TEST(Synth, MusicLoopsSeamlesslyAndStingsKeepTheirTail) {
  const char* body = R"("tempo":120,"instruments":{"p":{"wave":"triangle","envelope":{"release":0.4}}},
                        "tracks":[{"instrument":"p","notes":". . . C4"}])";
  auto loop = Render(std::string(R"({"type":"music",)") + body + "}");
  auto sting = Render(std::string(R"({"type":"music","loop":false,)") + body + "}");
  ASSERT_TRUE(loop && sting);
  EXPECT_NEAR(loop->Length(), 0.5f, 1.0f / kRate);  // four 1/8-second steps exactly
  EXPECT_GT(sting->Length(), 0.85f);                // the last note rings out
  // the last note's release sounds over the start of the next time round
  EXPECT_GT(PeakBetween(*loop, 0, 0.1f), 0.05f);
  EXPECT_LT(PeakBetween(*sting, 0, 0.1f), 1e-3f);
}

TEST(Synth, WavFileHoldsTheSamples) {
  AudioClip clip("ramp", std::vector<float>{0.0f, 0.5f, -0.5f, 1.0f, -1.0f});
  std::string path = TestTempPath("synth-test.wav").string();
  ASSERT_TRUE(Synth::WriteWav(clip, path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  ASSERT_EQ(bytes.size(), 44u + 10u);
  auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
  auto s16 = [&](size_t at) { return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8); };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), 46u);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(40), 10u);
  const int16_t want[] = {0, 16384, -16384, 32767, -32767};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(s16(44 + 2 * i), want[i], 1) << i;
  EXPECT_FALSE(Synth::WriteWav(clip, "/nonexistent-dir/x.wav"));
}

}  // namespace

namespace {

// The length a clip promises before it is rendered is the length rendering gives: voices
// that start late, echoes on a voice and on the mix, music that loops and music that rings
// past its end with an echoing instrument, and the game's own recipes.
TEST(Synth, SampleCountIsKnownWithoutRendering) {
  std::vector<std::string> recipes = {
      R"({"voices":[{"wave":"sine","freq":440,"duration":0.1}]})",
      R"({"voices":[{"wave":"saw","freq":[900,100],"duration":0.03,"echo":{"delay":0.07,"feedback":0.5}},
                    {"wave":"noise","freq":3000,"start":0.31,"duration":0.013,"envelope":{"release":0.21}}],
          "echo":{"delay":0.013,"feedback":0.3}})",
      R"({"type":"music","tempo":133,"instruments":{"p":{"wave":"triangle","envelope":{"release":0.4}}},
          "tracks":[{"instrument":"p","notes":". . C4 - - E4"}]})",
      R"({"type":"music","loop":false,"tempo":97,"echo":{"delay":0.11,"feedback":0.4},
          "instruments":{"p":{"wave":"square","gate":0.7,"envelope":{"release":0.9},"echo":{"delay":0.05,"feedback":0.6}},
                         "d":{"wave":"noise","note":2000}},
          "tracks":[{"instrument":"p","notes":"C3 . . E3+G3"},{"instrument":"d","notes":"x x . ."}]})",
  };
  const std::string dir = std::string(TUFTON_SOURCE_DIR) + "/assets/sounds";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path());
    recipes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const std::string& json : recipes) {
    std::string error;
    auto recipe = eng::SoundRecipe::Parse(json, "test.json", &error);
    ASSERT_TRUE(recipe) << error;
    EXPECT_EQ(Synth::SampleCount(*recipe), Synth::Render(*recipe)->SampleCount()) << json.substr(0, 200);
  }
}

}  // namespace
