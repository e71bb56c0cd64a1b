#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/world/CameraController.h"
#include "game/world/CameraShake.h"

namespace {

struct ShakeFixture : ::testing::Test {
  eng::Scene scene;
  eng::GameObject* cam = nullptr;
  game::CameraShake* shake = nullptr;
  const eng::Vec3 rest{10, 20, -100};
  void SetUp() override {
    scene.MakeCurrent();
    eng::Random::Seed(3);
    cam = scene.CreateObject("Camera");
    cam->SetPosition(rest);
    shake = cam->AddBehaviour<game::CameraShake>();
    eng::RunFrame(scene, 1 / 60.0);
  }
  // Steps until the shake has ended; the largest distance from rest seen on the way.
  float RunOut(int limit) {
    float widest = 0;
    for (int i = 0; i < limit && shake->IsShaking(); ++i) {
      eng::RunFrame(scene, 1 / 60.0);
      widest = std::max(widest, (cam->position() - rest).Length());
    }
    return widest;
  }
};

// A timed shake moves the camera within its radius in the screen plane and lands it back
// exactly where it stood.
TEST_F(ShakeFixture, TimedShakeStaysWithinItsRadiusAndComesBackToRest) {
  shake->Begin(0.2f, 14, 300);
  EXPECT_TRUE(shake->IsShaking());
  const float widest = RunOut(600);
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_GT(widest, 1.0f);
  EXPECT_LE(widest, 14.01f);
  EXPECT_EQ(cam->position().x, rest.x);
  EXPECT_EQ(cam->position().y, rest.y);
  EXPECT_EQ(cam->position().z, rest.z);
}

// An endless shake goes on until told to stop; a second Begin while shaking keeps the rest
// position, so the camera never drifts.
TEST_F(ShakeFixture, EndlessShakeRunsUntilStopAndARestartKeepsTheRestPosition) {
  shake->Begin(-1, 5, 50);
  for (int i = 0; i < 600; ++i) eng::RunFrame(scene, 1 / 60.0);
  EXPECT_TRUE(shake->IsShaking());
  shake->Begin(0.1f, 5, 300);
  RunOut(600);
  shake->Begin(-1, 5, 50);
  for (int i = 0; i < 30; ++i) eng::RunFrame(scene, 1 / 60.0);
  shake->Stop();
  RunOut(900);
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_EQ(cam->position().x, rest.x);
  EXPECT_EQ(cam->position().y, rest.y);
}

// With no state focused the camera follows the play framing; a menu size factor above one
// is held at the play size, and while a shake runs only the size follows.
TEST(CameraController, PlayFramingSizeCapAndShakeLeavesPositionAlone) {
  eng::Scene scene;
  scene.MakeCurrent();
  eng::GameObject* g = scene.CreateObject("Camera");
  auto* cam = g->AddBehaviour<eng::Camera>();
  cam->orthographicSize = 400;
  auto* shake = g->AddBehaviour<game::CameraShake>();
  auto* ctl = g->AddBehaviour<game::CameraController>();
  ctl->CameraSizeFactorByAspect = eng::Curve::Constant(1.5f);
  eng::RunFrame(scene, 1 / 60.0);
  ctl->SetDefaultSize(300);
  ctl->SetStartPos({50, 60, -100});
  EXPECT_FLOAT_EQ(ctl->MenuSize(), 450);
  ctl->StepTowardsTargets(true);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 300);
  EXPECT_FLOAT_EQ(g->position().x, 50);

  shake->Begin(-1, 0.3f, 50);
  ctl->SetStartPos({-400, 60, -100});
  ctl->SetDefaultSize(200);
  for (int i = 0; i < 240; ++i) eng::RunFrame(scene, 1 / 60.0);
  EXPECT_NEAR(g->position().x, 50, 0.5f);  // the shake owns the position
  EXPECT_NEAR(cam->orthographicSize, 200, 1.0f);
  shake->Stop();
  for (int i = 0; i < 600; ++i) eng::RunFrame(scene, 1 / 60.0);
  EXPECT_NEAR(g->position().x, -400, 1.0f);  // glides to the new framing once it ends
}

}  // namespace
