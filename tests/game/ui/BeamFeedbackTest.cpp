// What a player sees of a beam besides the kills, on the real scene: a miss is called out
// over the wolf it passed, a layer shot off is called out in the lost colour, a kill calls
// nothing out, and the beam's light never changes the colour a wolf shows.
#include <algorithm>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UILabel.h"
#include "game/color/ColorMap.h"
#include "game/combat/Beam.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/Enemy.h"
#include "game/ui/CombatFeedback.h"
#include "game/ui/HUDController.h"
#include "engine/ui/UICamera.h"
#include "tests/game/flow/RunSession.h"

using namespace testrun;

namespace {

struct Feedback : RunSession {
  int misses = 0, layers = 0;
  void SetUp() override {
    RunSession::SetUp();
    StartRun(eGameStateType::Challenge);
    game::CombatEvents::OnMiss([this](const game::CombatEvents::Miss&) { ++misses; });
    game::CombatEvents::OnLayerLoss([this](const game::CombatEvents::LayerLoss&) { ++layers; });
    Frames(30);
  }
  game::Enemy* Wolf(float x, eng::Color c) {
    game::EnemySpawner* s = Spawner();
    game::Enemy* e = s->CreateEnemy(s->wolfTemplate.get(), {x, -230, 0});
    e->SetTrueColor(c);
    e->minSpeed = e->maxSpeed = 0;
    e->BeginMove(false);
    return e;
  }
  // The sheep mixes with these keys and fires.
  void FireKeys(std::initializer_list<int> keys) {
    for (int k : keys) Press(k);
    Press(eng::KeySpace);
  }
  static game::CombatFeedback* Presenter() { return game::GameRoot::HUD()->gameObject()->GetBehaviour<game::CombatFeedback>(); }
  static std::vector<std::string> Callouts() {
    std::vector<std::string> out;
    for (eng::UILabel* l : Presenter()->Shown())
      if (l->enabled() && l->alpha > 0.5f) out.push_back(l->text);
    return out;
  }
  static eng::Vec2 OnScreen(const eng::UILabel* l) {
    return game::GameRoot::UICameraMain()->camera()->WorldToScreen(l->gameObject()->position());
  }
};

using Texts = std::vector<std::string>;

TEST_F(Feedback, AMissIsCalledOutOverTheWolfItPassedAndFades) {
  game::Enemy* wolf = Wolf(100, {1, 0, 0, 1});
  Frames(5);
  FireKeys({'9'});  // blue at a red wolf
  ASSERT_TRUE(Sheep()->beam->isEnabled());
  EXPECT_EQ(misses, 1);
  Frames(3);
  ASSERT_EQ(Callouts(), Texts{"MISS"});
  // Over the wolf, on screen.
  const eng::Vec2 at = OnScreen(Presenter()->Shown().front());
  const eng::Vec2 wolfAt = game::GameRoot::CameraMain()->WorldToScreen(wolf->center());
  EXPECT_NEAR(at.x, wolfAt.x, 30);
  EXPECT_GT(at.y, wolfAt.y);
  EXPECT_LT(at.y, session.scene().screenSize().y);
  EXPECT_TRUE(wolf->health->number > 0);
  EXPECT_TRUE(Until([] { return Presenter()->Shown().empty(); }, 120)) << "the callout fades away";
}

TEST_F(Feedback, ALayerShotOffIsCalledOutInTheLostColourAndAKillCallsNothing) {
  game::Enemy* wolf = Wolf(100, {1, 0, 0, 1});
  wolf->extraColors = {{0, 1, 0, 1}};
  Frames(5);
  FireKeys({'3'});  // red: the top layer goes
  EXPECT_EQ(layers, 1);
  EXPECT_EQ(misses, 0);
  Frames(3);
  ASSERT_EQ(Callouts(), Texts{"LAYER OFF"});
  const eng::Color shown = Presenter()->Shown().front()->color;
  const eng::Color red = game::ColorMap::Instance()->GetRenderColor({1, 0, 0, 1});
  EXPECT_NEAR(shown.r, red.r, 1e-3f);
  EXPECT_NEAR(shown.g, red.g, 1e-3f);
  EXPECT_NEAR(shown.b, red.b, 1e-3f);
  ASSERT_TRUE(Until([] { return Presenter()->Shown().empty(); }, 120));

  ASSERT_TRUE(Until([&] { return !Sheep()->beam->isEnabled(); }, 200));
  Frames(30);
  FireKeys({'6'});  // green: the last colour, a kill
  EXPECT_FALSE(wolf->health->number > 0);
  Frames(3);
  EXPECT_TRUE(Callouts().empty());
  EXPECT_EQ(layers, 1);
  EXPECT_EQ(misses, 0);
}

// Every sprite of the farthest wolf the spawner places is drawn in front of the beam's
// light, so a green wolf stays green under a blue beam.
TEST_F(Feedback, TheBeamsLightIsDrawnBehindEveryWolf) {
  game::EnemySpawner* s = Spawner();
  game::Enemy* far = s->CreateEnemy(s->wolfTemplate.get(), s->gameObject()->position() + s->GetNudgeFactor(s->maxOffsetY));
  game::Enemy* near = s->CreateEnemy(s->wolfTemplate.get(), s->gameObject()->position() + s->GetNudgeFactor(-s->maxOffsetY));
  game::Beam* beam = Sheep()->beam.get();
  float beamNearest = 1e9f;
  for (eng::SpriteRenderer* light : {beam->normalSprite.get(), beam->additiveSprite.get()}) {
    ASSERT_NE(light, nullptr);
    beamNearest = std::min(beamNearest, light->gameObject()->position().z);
  }
  for (game::Enemy* wolf : {far, near})
    for (eng::SpriteRenderer* sprite : wolf->gameObject()->GetBehavioursInChildren<eng::SpriteRenderer>(true))
      EXPECT_LT(sprite->gameObject()->position().z, beamNearest) << sprite->gameObject()->name();
  // The glow ball at the muzzle still shows in front of the sheep.
  EXPECT_LT(beam->glowballSprite->gameObject()->position().z, Sheep()->gameObject()->position().z);
}

}  // namespace
