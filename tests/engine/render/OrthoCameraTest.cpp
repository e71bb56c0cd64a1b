/*
 * Covers the conversions between world units and screen pixels for an orthographic camera, and the
 * depth sort that gives a drawing order. Screen coordinates start at the bottom left with y up,
 * and their z is the distance in front of the camera. The orthographic size is half the visible
 * height in world units; the width follows from the screen's aspect.
 */
#include <gtest/gtest.h>

#include "engine/render/OrthoCamera.h"

using namespace eng;

namespace {
OrthoCamera Camera(Vec3 pos, float size, float w, float h) {
  OrthoCamera cam;
  cam.SetPosition(pos);
  cam.SetOrthographicSize(size);
  cam.SetScreenSize(w, h);
  return cam;
}
}  // namespace

TEST(OrthoCamera, MapsKnownPoints) {
  // 720 px tall showing 2 * 360 units: one unit per pixel, centred on the camera.
  const OrthoCamera cam = Camera({100, 50, -10}, 360, 1280, 720);
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 1.0f);
  EXPECT_FLOAT_EQ(cam.Aspect(), 1280.0f / 720.0f);
  const Vec3 centre = cam.WorldToScreen({100, 50, 0});
  EXPECT_FLOAT_EQ(centre.x, 640);
  EXPECT_FLOAT_EQ(centre.y, 360);
  EXPECT_FLOAT_EQ(centre.z, 10);  // depth in front of the camera
  // y up on both sides: a point above the camera is above the middle of the screen.
  const Vec3 corner = cam.WorldToScreen({100 - 640, 50 + 360, 0});
  EXPECT_FLOAT_EQ(corner.x, 0);
  EXPECT_FLOAT_EQ(corner.y, 720);
}

TEST(OrthoCamera, WorldAndScreenRoundTrip) {
  const OrthoCamera cams[] = {Camera({0, 0, -10}, 5, 800, 600), Camera({-37.5f, 12, 3}, 427.5f, 1920, 1080),
                              Camera({-760, 300, 0}, 0.75f, 320, 480)};
  const Vec3 points[] = {{0, 0, 0}, {3.25f, -7.5f, 2}, {-200, 150, 40}, {10000, -9999, 1}};
  for (const OrthoCamera& cam : cams) {
    for (const Vec3& p : points) {
      const Vec3 s = cam.WorldToScreen(p);
      const Vec3 back = cam.ScreenToWorld(s);
      // Float error grows with the coordinates, so the tolerance does too: 0.001 at the origin, 20
      // at (10000, -9999).
      const float tol = 1e-3f * (1 + std::abs(p.x) + std::abs(p.y));
      EXPECT_NEAR(back.x, p.x, tol);
      EXPECT_NEAR(back.y, p.y, tol);
      EXPECT_NEAR(back.z, p.z, 1e-4f);
    }
    const Vec2 pixel{123.5f, 77.25f};
    // The other way round, starting from a pixel. Depth does not move a point sideways in an
    // orthographic view, so x and y must survive whatever depth is passed.
    const Vec3 s = cam.WorldToScreen(cam.ScreenToWorld(pixel, 5));
    EXPECT_NEAR(s.x, pixel.x, 0.05f);
    EXPECT_NEAR(s.y, pixel.y, 0.05f);
  }
}

TEST(OrthoCamera, VisibleRectMatchesTheScreenCorners) {
  const OrthoCamera cam = Camera({10, 20, -5}, 4, 1000, 500);
  const Rect r = cam.VisibleWorldRect();
  // Size 4 shows 2 * 4 = 8 units of height, and the 2:1 screen makes that 16 wide: x from 2 to 18,
  // y from 16 to 24.
  EXPECT_FLOAT_EQ(r.h, 8);
  EXPECT_FLOAT_EQ(r.w, 16);
  const Vec3 bl = cam.ScreenToWorld(Vec2{0, 0});
  const Vec3 tr = cam.ScreenToWorld(Vec2{1000, 500});
  EXPECT_FLOAT_EQ(r.x, bl.x);
  EXPECT_FLOAT_EQ(r.y, bl.y);
  EXPECT_FLOAT_EQ(r.x + r.w, tr.x);
  EXPECT_FLOAT_EQ(r.y + r.h, tr.y);
}

TEST(OrthoCamera, ScreenRayStartsOnTheCameraPlaneAndLooksAlongZ) {
  const OrthoCamera cam = Camera({0, 0, -10}, 5, 800, 600);
  const Ray ray = cam.ScreenPointToRay({400, 600});
  // Pixel (400, 600) is the middle of the top edge, one orthographic size above the camera.
  EXPECT_FLOAT_EQ(ray.origin.x, 0);
  EXPECT_FLOAT_EQ(ray.origin.y, 5);
  EXPECT_FLOAT_EQ(ray.origin.z, -10);
  EXPECT_EQ(ray.direction, Vec3(0, 0, 1));
}

TEST(OrthoCamera, SortsBackToFrontAndKeepsTiesInOrder) {
  std::vector<DepthItem> items = {{0, 0}, {5, 1}, {-2, 2}, {5, 3}, {0, 4}, {5, 5}};
  SortBackToFront(items);
  std::vector<uint32_t> order;
  for (const DepthItem& i : items) order.push_back(i.index);
  // Depth 5 comes first with indices 1, 3, 5 in their input order, then depth 0 with 0 and 4, then
  // -2.
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 5, 0, 4, 2}));
}
