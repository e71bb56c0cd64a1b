/*
 * Tests picking against box and circle colliders, by casting from a screen pixel through a camera
 * or by asking what lies at a world point. The fixture sets up the scene and camera, and its
 * helpers place a collider on a named layer and report the name of what a cast hits. The nearest
 * object wins, then the higher sorting order; disabled, inactive and other-layer colliders are
 * passed over.
 */
#include <gtest/gtest.h>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/CircleCollider2D.h"
#include "engine/render/Physics2D.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {

// Pickups around world (0, 0) seen by a camera at the origin, 1 unit per pixel: the
// screen point (640, 360) looks at world (0, 0).
struct Physics2DTest : ::testing::Test {
  Scene scene;
  Camera* camera = nullptr;
  void SetUp() override {
    scene.MakeCurrent();
    scene.SetScreenSize({1280, 720});
    GameObject* c = scene.CreateObject("Camera");
    // The camera looks along +z from -100, so a smaller z is nearer to it.
    c->SetLocalPosition({0, 0, -100});
    camera = c->AddBehaviour<Camera>();
  }
  template <class C>
  C* Add(const std::string& name, Vec3 pos, const std::string& layer = "Pickups") {
    GameObject* g = scene.CreateObject(name);
    g->SetLocalPosition(pos);
    g->SetLayer(Layers::IndexOf(layer));
    return g->AddBehaviour<C>();
  }
  // An empty name stands for a miss; the hit is read only when the cast succeeds.
  std::string HitName(Vec2 screen, const std::string& layer = "Pickups") {
    RaycastHit2D hit;
    return Physics2D::Raycast(*camera, screen, layer, hit) ? hit.gameObject->name() : "";
  }
};

}  // namespace

TEST_F(Physics2DTest, RayHitsTheNearestThenTheTopmost) {
  auto* far = Add<BoxCollider2D>("Far", {0, 0, 5});
  far->size = {100, 100};
  auto* near = Add<CircleCollider2D>("Near", {10, 0, 1});
  near->radius = 20;
  EXPECT_EQ(HitName({640, 360}), "Near");
  // Forty pixels up is world (0, 40): beyond the circle's radius of 20, within the box's half
  // height of 50.
  EXPECT_EQ(HitName({640, 400}), "Far");  // outside the circle
  EXPECT_EQ(HitName({900, 360}), "");     // outside both
  // Same z: the one drawn on top wins (higher sorting order).
  auto* top = Add<BoxCollider2D>("Top", {0, 0, 1});
  top->size = {10, 10};
  top->gameObject()->AddBehaviour<SpriteRenderer>()->sortingOrder = 5;
  EXPECT_EQ(HitName({640, 360}), "Top");
  // The full cast reports all that lie under the point, hidden ones included.
  EXPECT_EQ(Physics2D::RaycastAll(*camera, {640, 360}, "Pickups").size(), 3u);
}

TEST_F(Physics2DTest, DisabledColliderOrInactiveObjectLetsTheRayThrough) {
  auto* front = Add<BoxCollider2D>("Front", {0, 0, 0});
  auto* back = Add<BoxCollider2D>("Back", {0, 0, 10});
  front->size = back->size = {50, 50};
  front->SetEnabled(false);
  EXPECT_EQ(HitName({640, 360}), "Back");
  // Switched back on first, so that the next check depends on the inactive object alone.
  front->SetEnabled(true);
  front->gameObject()->SetActive(false);
  EXPECT_EQ(HitName({640, 360}), "Back");
}

TEST_F(Physics2DTest, OtherLayersAreNotHit) {
  Add<BoxCollider2D>("Wolf", {0, 0, 0}, "Enemies")->size = {50, 50};
  EXPECT_EQ(HitName({640, 360}), "");
  EXPECT_EQ(HitName({640, 360}, "Enemies"), "Wolf");
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {0, 0}, "Pickups"), nullptr);
  // (20, -20) is inside the 50-unit box, whose sides lie 25 from its centre.
  EXPECT_NE(Physics2D::OverlapPoint(scene, {20, -20}, "Enemies"), nullptr);
}

TEST_F(Physics2DTest, ShapesFollowTheObjectsTransformAndOffset) {
  auto* box = Add<BoxCollider2D>("Box", {100, 0, 0});
  box->size = {40, 10};
  box->offset = {10, 0};
  // The offset turns with the object, from (10, 0) to (0, 10). The box then spans x 95 to 105 and
  // y -10 to 30, which takes in (100, 28) and leaves out (115, 10).
  box->gameObject()->SetLocalRotation(90);  // now 10 wide and 40 high, centred at (100, 10)
  EXPECT_NE(Physics2D::OverlapPoint(scene, {100, 28}, "Pickups"), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {115, 10}, "Pickups"), nullptr);
  auto* circle = Add<CircleCollider2D>("Circle", {-100, 0, 0});
  circle->radius = 10;
  // A circle stays a circle under uneven scale: the larger factor applies, giving radius 30 even
  // along y, where the scale is 1.
  circle->gameObject()->SetLocalScale({3, 1, 1});
  EXPECT_NE(Physics2D::OverlapPoint(scene, {-100, 29}, "Pickups"), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint(scene, {-100, 31}, "Pickups"), nullptr);
}
