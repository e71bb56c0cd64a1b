/*
 * Starts the headless backend at several requested sizes and checks the resulting screen size and
 * whether a warning was logged. Each side is capped separately, so 8000 x 600 becomes 4096 x 600
 * and its proportions change.
 */
#include <gtest/gtest.h>

#include "engine/platform/Backend.h"
#include "engine/render/TextureStore.h"
#include "tests/support/LogCapture.h"

using namespace eng;

TEST(HeadlessBackend, AScreenLargerThanTheSoftwareRendererDrawsIsCappedAndSaysSo) {
  struct Case {
    int w, h;
    Vec2 expected;
    bool warned;
  } cases[] = {{1280, 720, {1280, 720}, false}, {16384, 16384, {4096, 4096}, true}, {8000, 600, {4096, 600}, true}};
  for (const Case& c : cases) {
    // Made afresh for each case, so one case's warning can't count for the next.
    LogCapture log;
    TextureStore store;
    auto backend = CreateHeadlessBackend();
    BackendConfig config;
    config.width = c.w;
    config.height = c.h;
    std::string error;
    ASSERT_TRUE(backend->Init(config, store, error)) << error;
    EXPECT_EQ(backend->ScreenSize().x, c.expected.x) << c.w;
    EXPECT_EQ(backend->ScreenSize().y, c.expected.y) << c.h;
    EXPECT_EQ(log.Contains("more than the software renderer supports"), c.warned) << c.w << "x" << c.h;
  }
}
