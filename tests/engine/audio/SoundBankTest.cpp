#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempPath.h"

namespace {

class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TestTempPath("bank-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
  std::filesystem::path dir;
};

TEST_F(SoundBankTest, LoadsGoodRecipesAndReportsBadOnes) {
  Write("blip.json", R"({"voices":[{"wave":"sine","freq":880,"duration":0.02}]})");
  Write("zap.json", R"({"voices":[{"wave":"saw","freq":[900,100],"duration":0.03}]})");
  Write("broken.json", R"({"voices":[{"wave":"sine","freq":880}]})");
  Write("notes.txt", "not a recipe");
  LogCapture log;
  eng::SoundBank bank;
  // Only broken.json is a fault, as it lacks a duration. The text file counts neither as a fault
  // nor as a clip.
  EXPECT_EQ(bank.LoadFolder(dir.string()), 1);
  EXPECT_EQ(bank.Size(), 2u);
  ASSERT_TRUE(bank.Get("blip"));
  EXPECT_EQ(bank.Get("blip")->Name(), "blip");
  EXPECT_TRUE(bank.Has("zap"));
  EXPECT_FALSE(bank.Has("broken"));
  EXPECT_EQ(log.Count("broken.json: /voices/0/duration: required number is missing"), 1);
}

// Rendered on the bank's own threads, stopped at once or let finish, the sounds are the ones
// rendered in the caller's thread; a stopped bank's clips render when first wanted.
TEST_F(SoundBankTest, BackgroundRenderingStoppedOrFinishedGivesTheSameSounds) {
  Write("blip.json", R"({"voices":[{"wave":"sine","freq":880,"duration":0.05}],"echo":{"delay":0.01,"feedback":0.5}})");
  Write("song.json", R"({"type":"music","tempo":240,"loudness":-16,"instruments":{"b":{"wave":"saw","echo":{"delay":0.05,"feedback":0.4}}},
                         "tracks":[{"instrument":"b","notes":"C3 - E3 G3 C4 - G3 E3"}]})");
  eng::SoundBank now;
  ASSERT_EQ(now.LoadFolder(dir.string(), true), 0);
  for (bool stopAtOnce : {true, false}) {
    SCOPED_TRACE(stopAtOnce ? "stopped" : "finished");
    eng::SoundBank bank;
    ASSERT_EQ(bank.LoadFolder(dir.string(), true, nullptr, true), 0);
    if (stopAtOnce) bank.StopRendering();
    else bank.WaitRendered();
    for (const char* name : {"blip", "song"}) {
      EXPECT_FALSE(bank.Get(name)->Queued()) << name;
      EXPECT_EQ(bank.Get(name)->SampleCount(), now.Get(name)->SampleCount()) << name;
      EXPECT_EQ(bank.Get(name)->Samples(), now.Get(name)->Samples()) << name;
      EXPECT_EQ(bank.Get(name)->MixSamples(), now.Get(name)->ToPcm16()) << name;
    }
  }
}

TEST_F(SoundBankTest, MissingNameIsNullAndLoggedOnce) {
  LogCapture log;
  eng::SoundBank bank;
  EXPECT_EQ(bank.Get("roar"), nullptr);
  EXPECT_EQ(bank.Get("roar"), nullptr);
  EXPECT_EQ(log.Count("SoundBank: no sound named roar"), 1);
  // An earlier miss must not hide a clip added later under the same name.
  bank.Add("roar", std::make_shared<eng::AudioClip>("roar", std::vector<float>(10, 0.1f)));
  EXPECT_NE(bank.Get("roar"), nullptr);
}

TEST_F(SoundBankTest, MissingFolderIsAnError) {
  LogCapture log;
  eng::SoundBank bank;
  EXPECT_GT(bank.LoadFolder((dir / "nowhere").string()), 0);
  EXPECT_EQ(log.Count("SoundBank:LoadFolder: cannot read"), 1);
}

}  // namespace
