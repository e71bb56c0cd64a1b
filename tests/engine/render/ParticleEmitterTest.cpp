#include <gtest/gtest.h>

#include "engine/core/Frame.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextureStore.h"
#include "engine/render/TrailRenderer.h"

using namespace eng;

namespace {

struct ParticleEmitterTest : ::testing::Test {
  Scene scene;
  void SetUp() override {
    Random::Seed(7);
    scene.MakeCurrent();
  }
  ParticleEmitter* MakeBurst(const std::string& name, GameObject* parent, float lifetime) {
    GameObject* g = scene.CreateObject(name, parent);
    auto* e = g->AddBehaviour<ParticleEmitter>();
    e->loop = false;
    e->duration = 0.5f;
    e->emissionRate = 0;
    e->bursts = {{0, 20}};
    e->startLifetime = {lifetime, lifetime};
    return e;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::RunFrame(scene, 0.1);
  }
};

}  // namespace

TEST_F(ParticleEmitterTest, OneShotBurstLivesItsLifetimeThenTheEmitterIsDead) {
  ParticleEmitter* e = MakeBurst("Puff", nullptr, 1.0f);
  eng::RunFrame(scene, 0.1);  // wakes, plays, the burst at time 0 fires
  EXPECT_EQ(e->ParticleCount(), 20u);
  Steps(4);
  EXPECT_FALSE(e->IsEmitting());  // its 0.5 s cycle is over
  EXPECT_TRUE(e->IsAlive());
  Steps(5);
  EXPECT_EQ(e->ParticleCount(), 20u);  // 0.9 s old
  Steps(1);
  EXPECT_EQ(e->ParticleCount(), 0u);
  EXPECT_FALSE(e->IsAlive());
}

TEST_F(ParticleEmitterTest, StopLetsLiveParticlesFinishAndAChildKeepsTheParentAlive) {
  ParticleEmitter* parent = MakeBurst("Pop", nullptr, 0.3f);
  ParticleEmitter* child = MakeBurst("Sparks", parent->gameObject(), 1.0f);
  parent->loop = child->loop = true;
  parent->emissionRate = child->emissionRate = 20;
  Steps(2);
  parent->Stop();  // with children
  EXPECT_FALSE(parent->IsEmitting());
  EXPECT_FALSE(child->IsEmitting());
  const size_t left = child->ParticleCount();
  EXPECT_GT(left, 0u);
  Steps(4);  // the parent's own 0.3 s particles are gone, the child's still fly
  EXPECT_EQ(parent->ParticleCount(), 0u);
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive(true));
  Steps(6);
  EXPECT_FALSE(parent->IsAlive(true));
  // Clear removes at once; Play starts a fresh cycle with its burst.
  parent->Play();
  eng::RunFrame(scene, 0.1);
  EXPECT_GE(child->ParticleCount(), 20u);
  parent->Clear();
  EXPECT_EQ(child->ParticleCount(), 0u);
}

TEST_F(ParticleEmitterTest, RateMotionAndCapAreDeterministicForOneSeed) {
  auto run = [&](int seed) {
    Scene s;
    s.MakeCurrent();
    auto* e = s.CreateObject("Rain")->AddBehaviour<ParticleEmitter>();
    e->Reseed(seed);
    e->emissionRate = 50;
    e->maxParticles = 30;
    e->startLifetime = {5, 5};
    e->startSpeed = {10, 20};
    e->spread = 90;
    e->gravity = {0, -100};
    for (int i = 0; i < 10; ++i) eng::RunFrame(s, 0.1);
    std::vector<float> ys;
    for (auto& p : e->Particles()) ys.push_back(p.position.y);
    return ys;
  };
  const auto a = run(3), b = run(3), c = run(4);
  EXPECT_EQ(a.size(), 30u);  // 50 per second for a second, capped
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  scene.MakeCurrent();
}

TEST_F(ParticleEmitterTest, ColourOverLifeAndSoftDotWhenNoImage) {
  auto* e = scene.CreateObject("Glow")->AddBehaviour<ParticleEmitter>();
  e->Stop();
  e->startLifetime = {1, 1};
  e->startSize = {4, 4};
  e->startColor = {1, 0.5f, 0, 1};
  e->colorOverLife.keys = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  eng::RunFrame(scene, 0.1);
  e->Emit(3);
  e->Simulate(0.5f);
  scene.SetScreenSize({1280, 720});
  auto* cam = scene.CreateObject("Cam")->AddBehaviour<Camera>();
  TextureStore textures;
  DrawList list;
  RenderContext ctx{list, textures, *cam};
  e->Draw(ctx);
  ASSERT_EQ(list.VertexCount(), 12u);
  EXPECT_NEAR(list.Vertices()[0].color.a, 0.5f, 1e-4);
  EXPECT_NEAR(list.Vertices()[0].color.g, 0.5f, 1e-4);
  EXPECT_FALSE(textures.Find(ParticleEmitter::kSoftDotName).IsNone());
  EXPECT_EQ(list.CommandCount(), 1u);  // all particles in one draw
}

TEST_F(ParticleEmitterTest, TrailDropsPointsOlderThanItsTime) {
  GameObject* g = scene.CreateObject("Orb");
  auto* trail = g->AddBehaviour<TrailRenderer>();
  trail->time = 0.3f;
  for (int i = 0; i < 5; ++i) {
    g->SetLocalPosition({static_cast<float>(i) * 10.0f, 0, 0});
    eng::RunFrame(scene, 0.1);
  }
  EXPECT_EQ(trail->PointCount(), 3u);
  trail->emitting = false;
  Steps(3);
  EXPECT_EQ(trail->PointCount(), 0u);
}
