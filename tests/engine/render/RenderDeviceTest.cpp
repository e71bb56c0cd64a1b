#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/platform/sdl/RenderDevice.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempPath.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

struct Rgba {
  int r, g, b, a;
};

struct RenderDeviceTest : ::testing::Test {
  static constexpr int W = 64, H = 48;
  std::unique_ptr<RenderDevice> device = RenderDevice::CreateSoftware(W, H);
  TextureStore store;
  DrawList list;
  std::vector<uint8_t> px;

  // A failed ASSERT leaves only this helper, not the calling test, which carries on with whatever
  // px holds.
  void Render(Color clear) {
    device->Clear(clear);
    device->Submit(list, store);
    int w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(px, w, h));
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
  }
  // (x, y) in draw-list convention: from the bottom left.
  Rgba At(int x, int y) const {
    // Rows are stored top first with four bytes a pixel, so y is flipped: At(10, 10) reads row 37,
    // at byte (37 * 64 + 10) * 4 = 9512.
    const uint8_t* p = &px[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// A difference of 2 allows for rounding in the blend. Alpha is not compared, so the expected alpha
// values have no effect.
void ExpectNear(Rgba got, Rgba want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 2) << where;
  EXPECT_NEAR(got.g, want.g, 2) << where;
  EXPECT_NEAR(got.b, want.b, 2) << where;
}

}  // namespace

TEST_F(RenderDeviceTest, UntexturedQuadLandsRightSideUpAndBlends) {
  ASSERT_TRUE(device);
  // Bottom-left quarter, half-transparent red over blue.
  list.AddRect(TextureId{}, Rect{0, 0, 32, 24}, Color{1, 0, 0, 0.5f});
  Render(Color{0, 0, 1, 1});
  // Half of red's 255 is about 128, and the blue beneath keeps the other half, about 127.
  ExpectNear(At(10, 10), {128, 0, 127, 255}, "inside, near the bottom");
  ExpectNear(At(10, 40), {0, 0, 255, 255}, "above it: untouched");
  ExpectNear(At(50, 10), {0, 0, 255, 255}, "right of it: untouched");
}

TEST_F(RenderDeviceTest, TexturedQuadsModulateByTintNormalAndAdditive) {
  std::vector<uint8_t> tex(4 * 4 * 4);
  // Every texel has the same colour, so the result does not depend on where the texture is
  // sampled.
  for (size_t i = 0; i < tex.size(); i += 4) {
    tex[i] = 200;
    tex[i + 1] = 100;
    tex[i + 2] = 50;
    tex[i + 3] = 255;
  }
  const TextureId id = store.CreateFromPixels("t", 4, 4, tex.data());
  struct Case {
    const char* what;
    BlendMode blend;
    Color tint;
    Rgba want;  // over a (40, 40, 40) background
  } cases[] = {
      {"normal, white tint", BlendMode::Normal, Color{1, 1, 1, 1}, {200, 100, 50, 255}},
      {"normal, tinted", BlendMode::Normal, Color{0.5f, 1, 0, 1}, {100, 100, 0, 255}},
      {"normal, half alpha", BlendMode::Normal, Color{1, 1, 1, 0.5f}, {120, 70, 45, 255}},
      {"additive", BlendMode::Additive, Color{1, 1, 1, 1}, {240, 140, 90, 255}},
      {"additive, tinted", BlendMode::Additive, Color{0.5f, 1, 0, 1}, {140, 140, 40, 255}},
      {"additive, half alpha", BlendMode::Additive, Color{1, 1, 1, 0.5f}, {140, 90, 65, 255}},
  };
  for (const Case& c : cases) {
    list.Clear();
    // For red at half alpha, normal blending gives 200 * 0.5 + 40 * 0.5 = 120, while additive
    // keeps the whole background: 40 + 200 * 0.5 = 140. A tint multiplies the texel first, so 0.5
    // turns 200 into 100.
    list.AddRect(id, Rect{8, 8, 16, 16}, c.tint, c.blend);
    Render(Color{40 / 255.0f, 40 / 255.0f, 40 / 255.0f, 1});
    ExpectNear(At(16, 16), c.want, c.what);
    ExpectNear(At(40, 40), {40, 40, 40, 255}, c.what);
  }
}

TEST_F(RenderDeviceTest, ClipRectanglesUseTheBottomLeftOrigin) {
  // The clip keeps the lowest ten rows. Measured from the top instead, it would leave (5, 5)
  // black.
  const Rect clip{0, 0, 64, 10};
  list.AddRect(TextureId{}, Rect{0, 0, 64, 48}, Color{0, 1, 0, 1}, BlendMode::Normal, &clip);
  list.AddRect(TextureId{}, Rect{60, 40, 4, 8}, Color{1, 0, 0, 1});  // after the clipped command: unclipped
  Render(Color{0, 0, 0, 1});
  ExpectNear(At(5, 5), {0, 255, 0, 255}, "inside the clip");
  ExpectNear(At(5, 20), {0, 0, 0, 255}, "outside the clip");
  ExpectNear(At(62, 45), {255, 0, 0, 255}, "the clip is lifted for the next command");
}

TEST_F(RenderDeviceTest, ChangedPixelsAreUploadedAgainAndStaleTexturesDrawNothing) {
  const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
  const TextureId id = store.CreateFromPixels("p", 1, 1, red);
  // This one command is submitted four times while only the store changes, so each difference in
  // the output comes from the texture.
  list.AddRect(id, Rect{0, 0, 64, 48}, Color{});
  Render(Color{0, 0, 0, 1});
  ExpectNear(At(30, 30), {255, 0, 0, 255}, "first upload");
  EXPECT_EQ(device->LastStats().uploads, 1);
  Render(Color{0, 0, 0, 1});
  // Pixels that have not changed since the last submit are not sent again.
  EXPECT_EQ(device->LastStats().uploads, 0);
  store.UpdatePixels(id, 0, 0, 1, 1, green);
  Render(Color{0, 0, 0, 1});
  ExpectNear(At(30, 30), {0, 255, 0, 255}, "after the change");
  EXPECT_EQ(device->LastStats().uploads, 1);
  // The recorded command still holds the removed id; the device skips it, leaving the background
  // and a draw count of zero.
  store.Remove(id);
  Render(Color{0, 0, 0, 1});
  ExpectNear(At(30, 30), {0, 0, 0, 255}, "removed");
  EXPECT_EQ(device->LastStats().drawCalls, 0);
}

TEST_F(RenderDeviceTest, ScreenshotsAreIdenticalFromRunToRun) {
  // A rotated, tinted, textured quad exercises the rasteriser's edges and blending.
  std::vector<uint8_t> tex(8 * 8 * 4);
  for (size_t i = 0; i < tex.size(); ++i) tex[i] = static_cast<uint8_t>(i * 37);
  const TextureId id = store.CreateFromPixels("noise", 8, 8, tex.data());
  const Vec2 pos[4] = {{32, 4}, {60, 24}, {32, 44}, {4, 24}};
  const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  list.AddQuad(id, pos, uv, Color{1, 0.8f, 0.6f, 0.9f});
  list.AddQuad(TextureId{}, pos, uv, Color{0.2f, 0.4f, 1, 0.3f}, BlendMode::Additive);

  const fs::path dir = TestTempPath("shot");
  fs::create_directories(dir);
  auto shoot = [&](const char* name) {
    auto dev = RenderDevice::CreateSoftware(W, H);
    TextureStore fresh = store;  // a fresh device uploads everything again
    dev->Clear(Color{0.1f, 0.1f, 0.1f, 1});
    dev->Submit(list, fresh);
    const fs::path p = dir / name;
    EXPECT_TRUE(dev->SaveScreenshot(p.string()));
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string a = shoot("a.png"), b = shoot("b.png");
  fs::remove_all(dir);
  ASSERT_GT(a.size(), 8u);
  EXPECT_EQ(a.substr(1, 3), "PNG");
  EXPECT_EQ(a, b);
}

TEST_F(RenderDeviceTest, ScreenshotToAnUnwritablePlaceFailsNamingTheFile) {
  LogCapture log;
  EXPECT_FALSE(device->SaveScreenshot("/nonexistent-dir/shot.png"));
  EXPECT_TRUE(log.Contains("RenderDevice:SaveScreenshot: cannot write '/nonexistent-dir/shot.png'"));
}

TEST_F(RenderDeviceTest, TextDrawsInItsMarkupColourWhereLaidOut) {
  auto font = Font::Open(Font::DefaultPath(true), 32, store);
  ASSERT_TRUE(font);
  TextLayout layout;
  TextLayout::Options o;
  o.hAlign = HAlign::Center;
  o.vAlign = VAlign::Middle;
  layout.Build(*font, "[FF0000]H[-]", o);
  layout.Draw(list, Vec2{32, 24});
  Render(Color{0, 0, 0, 1});
  // The middle of the H's left stem is solid red; the corner of the screen is untouched.
  const GlyphQuad& h = layout.Quads().at(0);
  // Glyph rectangles are relative to the point passed to Draw, so (32, 24) is added back; one more
  // pixel moves off the stem's left edge.
  const int stemX = 32 + static_cast<int>(h.rect.x) + 1;
  const int midY = 24 + static_cast<int>(h.rect.y + h.rect.h / 2);
  ExpectNear(At(stemX, midY), {255, 0, 0, 255}, "stem");
  ExpectNear(At(1, 1), {0, 0, 0, 255}, "corner");
}

TEST_F(RenderDeviceTest, HugeOrNonFiniteShapesDrawOnlyWhatIsOnScreenWithBoundedWork) {
  ASSERT_TRUE(device);
  // A quad far larger than the output, reaching over it: only the pieces on screen are drawn.
  list.AddRect(TextureId{}, Rect{-20000, -20000, 40000, 40000}, Color{1, 0, 0, 1});
  Render(Color{0, 0, 1, 1});
  ExpectNear(At(W / 2, H / 2), {255, 0, 0, 255}, "the screen it covers is filled");
  // The statistic counts the parts a shape is split into. Splitting all 40000 units of each side
  // would cost far more than the small output needs.
  ASSERT_LT(device->LastStats().pieces, 200) << "pieces off the output must be dropped, not split";

  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // In turn: huge but finite, infinitely wide, not a number, and ordinary but far off screen.
  // Their colours are not checked, only that the work stays within 65536 pieces.
  const Rect shapes[] = {{-1e30f, -1e30f, 2e30f, 2e30f}, {0, 0, inf, 10}, {nan, 0, 10, 10}, {5e6f, 5e6f, 1e6f, 1e6f}};
  for (const Rect& r : shapes) {
    list.Clear();
    list.AddRect(TextureId{}, r, Color{0, 1, 0, 1});
    Render(Color{0, 0, 1, 1});
    EXPECT_LE(device->LastStats().pieces, 1 << 16) << r.x << " " << r.w;
  }
}

// A window draws what covers its ground whole (an opaque texture at full alpha) without
// blending: its pixels are those blending gives (the same covers a hair see-through, which
// must blend, come out within two levels of them), and what is see-through in texture or tint
// still blends over it. Held on the window's own device: a GPU's filtering is not the
// software renderer's.
TEST_F(RenderDeviceTest, AWindowDrawsOpaqueCoversAsBlendingWould) {
  SDL_Window* window = SDL_CreateWindow("opaque", 0, 0, W, H, SDL_WINDOW_HIDDEN);
  if (!window) GTEST_SKIP() << "no window here: " << SDL_GetError();
  {
    std::unique_ptr<RenderDevice> windowDevice = RenderDevice::CreateForWindow(window, false);
    ASSERT_TRUE(windowDevice);
    std::vector<uint8_t> solid(16 * 16 * 4), holed(16 * 16 * 4);
    for (size_t i = 0; i < solid.size(); i += 4) {
      solid[i] = static_cast<uint8_t>(i % 251), solid[i + 1] = 90, solid[i + 2] = static_cast<uint8_t>(255 - i % 199), solid[i + 3] = 255;
      holed[i] = 250, holed[i + 1] = 20, holed[i + 2] = 40, holed[i + 3] = static_cast<uint8_t>(i % 3 ? 255 : 100);
    }
    const TextureId ground = store.CreateFromPixels("ground", 16, 16, solid.data());
    const TextureId lace = store.CreateFromPixels("lace", 16, 16, holed.data());
    auto draw = [&](float whole, std::vector<uint8_t>& out) {
      DrawList l;
      l.AddRect(ground, {0, 0, W, H}, {1, 1, 1, whole});                   // covers whole
      l.AddRect(ground, {10, 8, 30, 20}, {0.5f, 1, 0.8f, whole});          // tinted, still whole
      l.AddRect(ground, {30, 20, 30, 20}, {1, 1, 1, 0.5f});                // half see-through
      l.AddRect(lace, {5, 25, 40, 15}, {1, 1, 1, whole});                  // holes: blends at full alpha too
      l.AddRect(TextureId{}, {44, 2, 16, 10}, {0.2f, 0.9f, 0.3f, whole});  // untextured, whole
      windowDevice->Clear({0.1f, 0.2f, 0.3f, 1});
      windowDevice->Submit(l, store);
      int w = 0, h = 0;
      ASSERT_TRUE(windowDevice->ReadPixels(out, w, h));
    };
    std::vector<uint8_t> drawn, blended;
    draw(1, drawn);
    draw(254.0f / 255.0f, blended);
    ASSERT_EQ(drawn.size(), blended.size());
    int most = 0;
    for (size_t i = 0; i < drawn.size(); i += 4)
      for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int{drawn[i + c]} - int{blended[i + c]}));
    EXPECT_LE(most, 2);  // a 1/255 blend, rounded twice by the software blender
  }
  SDL_DestroyWindow(window);
}
