// The ambient animals on the real scene: who arrives after which round, what they do at
// the run's moments, and that a run's end clears them.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/world/BackgroundManager.h"
#include "game/world/CreatureManager.h"
#include "game/world/FlyingCreature.h"
#include "game/frame/ShuffleBag.h"
#include "game/world/LandingPoint.h"
#include "tests/game/flow/RunSession.h"

using game::Creature;
using game::CreatureManager;
using game::eGameStateType;
using game::GameStateManager;
using B = game::Creature::eBehavior;

namespace {

struct Creatures : testrun::RunSession {
  static CreatureManager* C() { return CreatureManager::Main(); }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& c : C()->spawnedCreatures)
      if (c) out.push_back(c->gameObject()->name().substr(0, c->gameObject()->name().find('(')));
    return out;
  }
};

// A fixed arrival comes exactly after its round and leaves no room for a random one that
// round; a random one is eligible from its round on and comes once per run.
TEST_F(Creatures, FixedAndRandomArrivalsFollowTheirTriggersOncePerRun) {
  StartRun(eGameStateType::Challenge);
  C()->NewCreatureOpportunity(0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Robin"}));
  C()->NewCreatureOpportunity(0);  // already here: nobody new
  EXPECT_EQ(Names().size(), 1u);
  C()->NewCreatureOpportunity(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Robin", "Rabbit"}));
  C()->NewCreatureOpportunity(5);
  EXPECT_EQ(Names().size(), 2u);

  // A trigger of another mode does nothing here.
  GameStateManager::PopAll();
  StartRun(eGameStateType::Insanity);
  EXPECT_TRUE(Names().empty()) << "the end of the last run cleared them";
  C()->NewCreatureOpportunity(0);
  EXPECT_TRUE(Names().empty());
  C()->NewCreatureOpportunity(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Robin"}));
}

// The robin lands on a free perch of the background; the creatures cheer through the round
// end, get excited by a multi-kill, and hide from a wolf near the sheep.
TEST_F(Creatures, ArriveSettleCheerAndAreClearedAtTheRunsEnd) {
  StartRun(eGameStateType::Challenge);
  C()->NewCreatureOpportunity(0);
  C()->NewCreatureOpportunity(1);
  auto* robin = dynamic_cast<game::FlyingCreature*>(C()->spawnedCreatures[0].get());
  Creature* rabbit = C()->spawnedCreatures[1].get();
  ASSERT_TRUE(robin && rabbit);
  EXPECT_EQ(rabbit->CurrentBehavior(), B::Entrance);
  rabbit->Excite();  // an entrance in progress is not cut short
  Frames(2);
  EXPECT_EQ(rabbit->CurrentBehavior(), B::Entrance);
  ASSERT_TRUE(Until([&] { return !robin->inFlightSequence && robin->currentLandingPoint; }, 900));
  EXPECT_TRUE(robin->currentLandingPoint->occupied);
  EXPECT_TRUE(robin->currentLandingPoint->startingPoint);
  EXPECT_NEAR((robin->gameObject()->position() - robin->currentLandingPoint->gameObject()->position()).Length(), 0, 0.5f);

  C()->StartCheering();
  ASSERT_TRUE(Until([&] { return rabbit->CurrentBehavior() == B::CheerForRound; }, 300));
  C()->StopCheering();
  ASSERT_TRUE(Until([&] { return rabbit->CurrentBehavior() == B::Idle; }, 300));

  // A wolf close to the sheep scares a creature with a fear set within a few checks.
  Spawner()->SpawnDummyWolf(0.05f, {1, 0, 0, 1});
  ASSERT_TRUE(Until([&] { return rabbit->CurrentBehavior() == B::Scared; }, 300));

  eng::GameObject* root = robin->gameObject()->parent();
  Die();
  Frames(2);
  EXPECT_TRUE(C()->spawnedCreatures.empty());
  EXPECT_TRUE(root->children().empty());
  for (const auto& lp : game::BackgroundManager::Main()->LandingPoints()) EXPECT_FALSE(lp->occupied);
}

// A bird sent to a cheering perch flies there and cheers on it, instead of its cheer
// taking the place of the flight.
TEST_F(Creatures, ACheeringBirdFliesToItsCheeringPerch) {
  StartRun(eGameStateType::Challenge);
  C()->NewCreatureOpportunity(0);
  auto* robin = dynamic_cast<game::FlyingCreature*>(C()->spawnedCreatures[0].get());
  ASSERT_NE(robin, nullptr);
  ASSERT_TRUE(Until([&] { return !robin->inFlightSequence && robin->currentLandingPoint; }, 900));
  ASSERT_TRUE(Until([&] { return robin->CurrentBehavior() == B::Idle; }, 300)) << "settled on its perch";
  game::LandingPoint* start = robin->currentLandingPoint.get();
  ASSERT_FALSE(start->cheeringOnly);
  robin->chanceToGoToCheeringOnlyPoint = 0;  // always to a cheering perch
  C()->StartCheering();
  // It takes off at once, not only when its rest on the perch is over.
  ASSERT_TRUE(Until([&] { return robin->CurrentBehavior() == B::Flying; }, 60)) << "the cheer took the flight's place";
  ASSERT_TRUE(Until([&] { return robin->currentLandingPoint.get() != start && !robin->inFlightSequence; }, 900))
      << "the bird never left its perch";
  EXPECT_TRUE(robin->currentLandingPoint->cheeringOnly);
  EXPECT_NEAR((robin->gameObject()->position() - robin->currentLandingPoint->gameObject()->position()).Length(), 0, 0.5f);
  EXPECT_TRUE(Until([&] { return robin->CurrentBehavior() == B::CheerForRound; }, 300));
}

}  // namespace

namespace {
struct ChoosingCreature : Creature {
  using Creature::ChooseSetForBehavior;
};
}  // namespace

// A behaviour with several sets picks one as a fresh shuffle bag of them (each put in as
// often as its weight) deals its first entry, from the same draws of the effects' stream.
TEST(CreatureChoice, PicksASetAsAWeightedBagDealsItsFirst) {
  const std::vector<std::vector<int>> weightsOfSets = {{1, 1}, {2, 0, 3}, {0, 0}, {5}, {0, 1}, {1, 4, 1, 2}, {-1, 2}};
  const eng::Rng saved = eng::Random::Effects();
  for (const auto& weights : weightsOfSets) {
    ChoosingCreature c;
    for (size_t i = 0; i < weights.size(); ++i) {
      c.behaviorAnimationSets.push_back({B::Idle, "", "idle" + std::to_string(i), "", weights[i]});
      c.behaviorAnimationSets.push_back({B::Scared, "", "scared", "", 1});  // another behaviour's, never picked
    }
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      eng::Random::Effects().Seed(seed);
      const Creature::BehaviorAnimationSet* picked = c.ChooseSetForBehavior(B::Idle);
      const uint32_t after = eng::Random::Effects().NextU32();
      // What the bag would have dealt, and where it leaves the stream.
      eng::Random::Effects().Seed(seed);
      std::vector<const Creature::BehaviorAnimationSet*> matching;
      for (const auto& s : c.behaviorAnimationSets)
        if (s.behavior == B::Idle) matching.push_back(&s);
      const Creature::BehaviorAnimationSet* dealt = matching.size() == 1 ? matching[0] : nullptr;
      if (matching.size() > 1) {
        game::ShuffleBag<const Creature::BehaviorAnimationSet*> bag;
        for (const auto* s : matching) bag.Add(s, s->weight);
        dealt = bag.Next(eng::Random::Effects());
      }
      EXPECT_EQ(picked, dealt) << "weights " << ::testing::PrintToString(weights) << " seed " << seed;
      EXPECT_EQ(after, eng::Random::Effects().NextU32());
    }
  }
  EXPECT_EQ(ChoosingCreature().ChooseSetForBehavior(B::Idle), nullptr);
  eng::Random::Effects() = saved;
}
