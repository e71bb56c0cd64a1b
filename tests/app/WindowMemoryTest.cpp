// The window's size, place and full screen are kept in the settings store between runs;
// a place no display shows any more comes back on the main display.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

int RunWindowed(const fs::path& profile, const std::string& args) {
  // SDL's dummy video driver: a real SDL window and renderer, on no screen.
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " + std::string(TUFTON_BINARY) +
                          " --frames 1 --profile '" + profile.string() + "' " + args + " >/dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

nlohmann::json Values(const fs::path& profile) {
  std::ifstream in(profile / "settings.json");
  return nlohmann::json::parse(in)["values"];
}

int Stored(const nlohmann::json& v, const char* key) { return v.contains(key) ? v[key]["int"].get<int>() : -99999; }

}  // namespace

TEST(WindowMemory, SizeAndPlaceComeBackAndALostDisplayFallsBackToTheMainOne) {
  const fs::path profile = fs::path(::testing::TempDir()) / ("tufton-window-memory-" + std::to_string(getpid()));
  fs::remove_all(profile);
  fs::create_directories(profile);
  ASSERT_EQ(RunWindowed(profile, "--window 800x600"), 0);
  nlohmann::json v = Values(profile);
  EXPECT_EQ(Stored(v, "WindowWidth"), 800);
  EXPECT_EQ(Stored(v, "WindowHeight"), 600);
  EXPECT_EQ(Stored(v, "WindowFullscreen"), 0);

  // Left on a display that is gone: a later run with no size given opens at the size it
  // was left, back on the main display.
  v["WindowX"] = {{"int", 20000}};
  v["WindowY"] = {{"int", 20000}};
  {
    nlohmann::json file = {{"values", v}, {"version", 1}};
    std::ofstream(profile / "settings.json") << file.dump();
  }
  ASSERT_EQ(RunWindowed(profile, ""), 0);
  v = Values(profile);
  EXPECT_EQ(Stored(v, "WindowWidth"), 800);
  EXPECT_EQ(Stored(v, "WindowHeight"), 600);
  EXPECT_GE(Stored(v, "WindowX"), 0);
  EXPECT_LT(Stored(v, "WindowX"), 4000);
  EXPECT_GE(Stored(v, "WindowY"), 0);
  EXPECT_LT(Stored(v, "WindowY"), 4000);
  fs::remove_all(profile);
}
