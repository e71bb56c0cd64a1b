#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

// A path in the test temp folder that no other test process on the machine uses: suites run
// side by side (two checkouts, ctest -j) must never read or clobber each other's files.
// Whatever ends up at the path is removed when the test program ends.
inline std::filesystem::path TestTempPath(const std::string& name) {
  struct Made {
    std::vector<std::filesystem::path> paths;
    ~Made() {
      std::error_code ec;
      for (const auto& p : paths) std::filesystem::remove_all(p, ec);
    }
  };
  static Made made;
  auto path = std::filesystem::path(::testing::TempDir()) / ("tufton-" + std::to_string(getpid()) + "-" + name);
  made.paths.push_back(path);
  return path;
}
