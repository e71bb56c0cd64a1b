// `cmake --install` into a fresh prefix: the game, its data and art, the desktop entry,
// icons and AppStream file land where desktops look, the validators accept the files
// (when they are on this machine), and the installed game runs from anywhere on the data
// under its own prefix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

int Shell(const std::string& cmd) {
  const int rc = std::system((cmd + " >/dev/null 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Install, PutsTheGameAndItsDesktopFilesUnderThePrefixAndRunsFromThere) {
  const fs::path prefix = fs::path(::testing::TempDir()) / ("tufton-install-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  ASSERT_EQ(Shell("cmake --install '" + std::string(TUFTON_BUILD_DIR) + "' --prefix '" + prefix.string() + "'"), 0);

  const fs::path share = prefix / "share";
  for (const fs::path& p : {prefix / "bin/tufton", share / "tufton/data/scene.json", share / "tufton/assets/art",
                            share / "applications/org.tufton.Tufton.desktop", share / "metainfo/org.tufton.Tufton.metainfo.xml",
                            share / "icons/hicolor/scalable/apps/org.tufton.Tufton.svg"})
    EXPECT_TRUE(fs::exists(p)) << p;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const fs::path png = share / "icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps/org.tufton.Tufton.png";
    EXPECT_TRUE(fs::exists(png) && fs::file_size(png) > 0) << png;
  }

  if (Have("desktop-file-validate"))
    EXPECT_EQ(Shell("desktop-file-validate '" + (share / "applications/org.tufton.Tufton.desktop").string() + "'"), 0);
  else
    std::printf("desktop-file-validate is not installed: the desktop entry was not validated\n");
  if (Have("appstreamcli"))
    EXPECT_EQ(Shell("appstreamcli validate --no-net '" + (share / "metainfo/org.tufton.Tufton.metainfo.xml").string() + "'"), 0);
  else
    std::printf("appstreamcli is not installed: the metainfo was not validated\n");

  // Started from elsewhere, it reads the data under its prefix: spoiling that data stops
  // it, and the real data runs.
  const fs::path elsewhere = fs::path(::testing::TempDir()) / ("tufton-elsewhere-" + std::to_string(getpid()));
  fs::create_directories(elsewhere);
  const std::string run = "cd '" + elsewhere.string() + "' && SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null '" +
                          (prefix / "bin/tufton").string() + "' --headless --frames 3 --profile '" + (elsewhere / "profile").string() + "'";
  EXPECT_EQ(Shell(run), 0);
  const fs::path scene = share / "tufton/data/scene.json";
  fs::copy_file(scene, elsewhere / "scene.json", fs::copy_options::overwrite_existing);
  std::ofstream(scene) << "{ not a scene";
  EXPECT_NE(Shell(run), 0);
  fs::copy_file(elsewhere / "scene.json", scene, fs::copy_options::overwrite_existing);
  fs::remove_all(prefix);
  fs::remove_all(elsewhere);
}

}  // namespace
