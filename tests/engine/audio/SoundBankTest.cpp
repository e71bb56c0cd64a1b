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
  EXPECT_EQ(bank.LoadFolder(dir.string()), 1);
  EXPECT_EQ(bank.Size(), 2u);
  ASSERT_TRUE(bank.Get("blip"));
  EXPECT_EQ(bank.Get("blip")->Name(), "blip");
  EXPECT_TRUE(bank.Has("zap"));
  EXPECT_FALSE(bank.Has("broken"));
  EXPECT_EQ(log.Count("broken.json: /voices/0/duration: required number is missing"), 1);
}

TEST_F(SoundBankTest, MissingNameIsNullAndLoggedOnce) {
  LogCapture log;
  eng::SoundBank bank;
  EXPECT_EQ(bank.Get("roar"), nullptr);
  EXPECT_EQ(bank.Get("roar"), nullptr);
  EXPECT_EQ(log.Count("SoundBank: no sound named roar"), 1);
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
