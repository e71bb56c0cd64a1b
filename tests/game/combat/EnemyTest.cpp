#include <cmath>

#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/Dummy.h"
#include "game/spawning/BeamResolver.h"
#include "tests/game/combat/FieldFixture.h"

using namespace game;

namespace {
constexpr eng::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};
}

TEST_F(FieldFixture, AWolfWalksToTheSheepBitesOnceAndStops) {
  Enemy* wolf = Wolf(200, kRed, false, 300);
  Step(2);
  EXPECT_TRUE(wolf->spriteAnimation->IsPlaying("Walk"));
  const float range = wolf->attackRange();
  int bitingFrames = 0;
  // The sheep has one health, so the first bite that lands ends the loop. The 760 units to it take
  // about 2.5 seconds at speed 300; ten seconds is only the limit.
  for (int i = 0; i < 600 && player->health()->number > 0; ++i) {
    Step();
    bitingFrames += wolf->IsBiting() ? 1 : 0;
  }
  EXPECT_EQ(player->health()->number, 0);
  EXPECT_GT(bitingFrames, 10);  // the whole "Bite" clip plays before the damage
  const float gap = std::fabs(wolf->gameObject()->position().x - player->gameObject()->position().x);
  EXPECT_LT(gap, range);
  // A frame covers 300 / 60 = 5 units, so a wolf that stops on its first frame in range is at most
  // 5 units inside it; the 1 is slack.
  EXPECT_GT(gap, range - 300.0f / 60 - 1);  // it stopped on the frame it came in range
}

TEST_F(FieldFixture, AWolfHeldFromBitingStandsStillUntilAllowed) {
  Enemy* wolf = Wolf(-300, kRed, false, 300);
  wolf->SetCanBite(false);
  // Two seconds at speed 300 are ample for the 260 units to the sheep, so only the ban keeps the
  // wolf from biting.
  Step(120);
  EXPECT_FALSE(wolf->IsBiting());
  EXPECT_EQ(player->health()->number, 1);
  const float x = wolf->gameObject()->position().x;
  Step(30);
  EXPECT_FLOAT_EQ(wolf->gameObject()->position().x, x);
  wolf->SetCanBite(true);
  Step(120);
  EXPECT_EQ(player->health()->number, 0);
}

TEST_F(FieldFixture, AJumperCannotBeHitOrPushedUntilItLands) {
  Enemy* jumper = Wolf(300, kRed, true, 60);
  Step(3);
  ASSERT_TRUE(jumper->IsJumper());
  // Both are tried during the leap: the push must not start its clip, and a beam of the matching
  // colour must not kill.
  jumper->Knockback();
  Fire(kRed);
  Step();
  EXPECT_FALSE(jumper->isDead());
  EXPECT_FALSE(jumper->spriteAnimation->IsPlaying("Knockback"));
  // Off again, or the shot after the landing would be ignored as coming from a beam that is still
  // on.
  beam->SetEnabled(false, {1, 1, 1, 1});
  for (int i = 0; i < 120 && jumper->IsJumper(); ++i) Step();
  ASSERT_FALSE(jumper->IsJumper());
  for (int i = 0; i < 60 && jumper->spriteAnimation->IsPlaying("Land"); ++i) Step();
  Step(2);
  // Landed where the leap put the sprite: the object moved there and the sprite is home.
  EXPECT_LT(jumper->gameObject()->position().x, 0.0f);
  EXPECT_EQ(jumper->sprite->gameObject()->localPosition(), (eng::Vec3{0, 0, 0}));
  Fire(kRed);
  Step();
  EXPECT_TRUE(jumper->isDead());
}

TEST_F(FieldFixture, KnockbackPushesBackAndTheWolfWalksOnAfterwards) {
  Enemy* wolf = Wolf(100, kRed, false, 60);
  Step(10);
  const float before = wolf->gameObject()->position().x;
  wolf->Knockback(2);
  Step();
  EXPECT_TRUE(wolf->spriteAnimation->IsPlaying("Knockback"));
  Step(60);
  const float pushed = wolf->gameObject()->position().x;
  // The push goes towards larger x, away from the sheep, and grows with the strength of 2. Walking
  // covers 60 / 60 = 1 unit a frame, so the tolerance is worth two frames of it.
  EXPECT_NEAR(pushed - before, 2 * wolf->normalKnockbackCurve.Evaluate(1), 2.0f);
  Step(30);
  EXPECT_LT(wolf->gameObject()->position().x, pushed);  // walking again
}

TEST_F(FieldFixture, ADeadWolfPlaysItsDeathFadesAndIsDestroyed) {
  Enemy* wolf = Wolf(100, kRed);
  // Turns false when the wolf is destroyed, which the plain pointer cannot show.
  eng::Ref<Enemy> ref(wolf);
  EXPECT_TRUE(wolf->Kill(Enemy::eDeathType::Normal));
  EXPECT_FALSE(wolf->Kill(Enemy::eDeathType::Lightning));  // already dead: nothing changes
  EXPECT_EQ(wolf->GetDeathType(), Enemy::eDeathType::Normal);
  Step();
  EXPECT_TRUE(wolf->spriteAnimation->IsPlaying("Death"));
  const float length = wolf->spriteAnimation->ClipLength("Death");
  // Half a fade before the clip ends the opacity should be near the middle, hence the wide limits
  // of 0.2 and 0.8.
  Step(static_cast<int>((length - wolf->fadeOutTime / 2) * 60));
  ASSERT_TRUE(ref);
  EXPECT_GT(wolf->sprite->opacity, 0.2f);
  EXPECT_LT(wolf->sprite->opacity, 0.8f);
  Step(60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(spawner->ActiveEnemyCount(), 0);
}

TEST_F(FieldFixture, ABeamKillsMatchingWolvesNearestFirstWithRipplingDeathWaits) {
  Enemy* far = Wolf(500, kRed);
  Enemy* near = Wolf(-100, kRed);
  Enemy* mid = Wolf(200, kRed);
  Enemy* other = Wolf(0, kGreen);
  Enemy* outside = Wolf(1400, kRed);  // not yet on screen
  Step();
  Fire(kRed);
  EXPECT_TRUE(near->isDead() && mid->isDead() && far->isDead());
  EXPECT_FALSE(other->isDead());
  EXPECT_FALSE(outside->isDead());
  const float w = spawner->maxDeathWait * 0.6f;  // three wolves: min(3 x 0.2, 1)
  // The waits rise by place in line, counted from the wolf nearest the sheep: 0, 1/2 and all of w.
  EXPECT_FLOAT_EQ(near->deathWait, 0);
  EXPECT_FLOAT_EQ(mid->deathWait, 0.5f * w);
  EXPECT_FLOAT_EQ(far->deathWait, w);
  EXPECT_EQ(spawner->living().size(), 2u);
  EXPECT_EQ(spawner->killsThisEncounter(), 3);

  // A beam that is still on cannot fire again, and a dying wolf is never hit twice.
  Fire(kGreen);
  EXPECT_FALSE(other->isDead());
}

TEST_F(FieldFixture, DeathWaitsSpreadWithTheNumberKilledUpToFive) {
  struct Case {
    int n;
    float lastFactor;  // the last wolf's wait as a fraction of maxDeathWait
  } cases[] = {{1, 0}, {2, 0.4f}, {3, 0.6f}, {5, 1}, {8, 1}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(BeamResolver::DeathWaitFor(c.n - 1, c.n, 0.2f), c.lastFactor * 0.2f) << c.n;
}

TEST_F(FieldFixture, LayersAreShotOffOneBeamAtATimeThenTheWolfDies) {
  Enemy* wolf = Wolf(0, kRed);
  const float plainScale = wolf->sprite->gameObject()->localScale().x;
  wolf->AddExtraColor(kGreen);
  wolf->AddExtraColor(kBlue);
  EXPECT_NEAR(wolf->sprite->gameObject()->localScale().x, plainScale * 1.3f * 1.15f, 1e-4f);
  Step();
  const eng::Color expected[] = {kGreen, kBlue};
  for (const eng::Color& next : expected) {
    // Red uncovers green, then green uncovers blue, in the order the layers were added. The next
    // round reads TrueColor() again, so it needs the full wait below for the new colour to arrive.
    Fire(wolf->TrueColor());
    EXPECT_FALSE(wolf->isDead());
    Step(15);  // the drawn colour follows within 0.2 s...
    EXPECT_EQ(wolf->SpriteColor(), ColorMap::Instance()->GetRenderColor(next));
    beam->SetEnabled(false, {1, 1, 1, 1});
    Step(50);  // ...the true colour after a second
    EXPECT_EQ(wolf->TrueColor(), next);
  }
  EXPECT_FALSE(wolf->HasNextColor());
  Fire(kBlue);
  EXPECT_TRUE(wolf->isDead());
}

TEST_F(FieldFixture, AFieldOfOnlyPracticeWolvesDoesNotCountForTheStreak) {
  Dummy* dummy = spawner->SpawnDummyWolf(0.5f, kRed);
  ASSERT_TRUE(dummy);
  EXPECT_EQ(spawner->ActiveDummiesCount(), 1);
  const float x = dummy->gameObject()->position().x;
  Step(60);
  EXPECT_FLOAT_EQ(dummy->gameObject()->position().x, x);  // it never walks
  Fire(kRed);
  EXPECT_TRUE(dummy->isDead());
  Step(2);
  EXPECT_EQ(spawner->ActiveDummiesCount(), 0);  // gone at once, no death clip
}

TEST_F(FieldFixture, KillEnemyRefusesAWolfThatIsNotAlive) {
  Enemy* wolf = Wolf(0, kRed);
  // Only the first call counts as a kill: the second finds the wolf already dead and the third
  // gets null.
  spawner->KillEnemy(wolf, 1, Enemy::eDeathType::Normal);
  spawner->KillEnemy(wolf, 1, Enemy::eDeathType::Normal);
  spawner->KillEnemy(nullptr, 1, Enemy::eDeathType::Normal);
  EXPECT_EQ(spawner->killsThisEncounter(), 1);
  EXPECT_TRUE(log.Contains("Invalid enemy passed to KillEnemy"));
}
