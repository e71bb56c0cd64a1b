#include <vector>

#include "game/spawning/BeamResolver.h"
#include "tests/game/combat/FieldFixture.h"

using namespace game;

TEST_F(FieldFixture, ABeamKillsTheWolvesItMatchesNearestFirstAndPassesTheRest) {
  const eng::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
  struct Case {
    eng::Color beam;
    std::vector<float> killedXs;  // in the order they die
    size_t passed;
    bool hit;
  } cases[] = {
      {red, {0, 300}, 2, true},
      {blue, {-200}, 3, true},
      {yellow, {}, 4, false},  // met wolves and matched none: a miss
  };
  for (const Case& c : cases) {
    spawner->KillAllEnemies();
    Step();
    Wolf(300, red);
    Wolf(-200, blue);
    Wolf(0, red);
    Wolf(100, green);
    beam->SetColor(c.beam);
    const BeamResolver::Outcome shot = BeamResolver::Resolve(*beam, spawner->living(), spawner->spawnedEnemies());
    std::vector<float> xs;
    for (const auto& [wolf, at] : shot.kills) {
      xs.push_back(wolf->gameObject()->position().x);
      EXPECT_EQ(spawner->living()[at].get(), wolf) << "each kill names where it stands";
    }
    EXPECT_EQ(xs, c.killedXs);
    EXPECT_EQ(shot.passed.size(), c.passed);
    EXPECT_EQ(shot.hitSomething, c.hit);
    EXPECT_TRUE(shot.streak);
  }
}

TEST_F(FieldFixture, AMatchedWolfWithLayersLosesOneAndLives) {
  Enemy* layered = Wolf(0, {1, 0, 0, 1});
  layered->AddExtraColor({0, 0, 1, 1});
  ASSERT_TRUE(layered->HasNextColor());
  beam->SetColor(layered->SpriteColor());
  const BeamResolver::Outcome shot = BeamResolver::Resolve(*beam, spawner->living(), spawner->spawnedEnemies());
  EXPECT_TRUE(shot.kills.empty());
  EXPECT_TRUE(shot.hitSomething);
  EXPECT_FALSE(layered->HasNextColor());
}
