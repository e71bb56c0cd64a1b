/*
 * Tests two ways of random ordering: a bag that deals out all its entries before repeating any,
 * and a lazy shuffle that yields a permutation one entry at a time. Since order depends on the
 * generator, results are sorted before they are compared with the expected contents. Fixed seeds
 * make the runs repeatable. The shuffle tests also compare generator states, to pin down which
 * generator is used and how many draws it costs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Random.h"
#include "game/frame/ShuffleBag.h"
#include "game/frame/Utilities.h"
#include "tests/support/LogCapture.h"

using game::ShuffleBag;
using game::Utilities;

namespace {

// Takes the bag by reference so that its cursor carries over from one call to the next.
template <class T>
std::vector<T> Draw(ShuffleBag<T>& bag, int n) {
  std::vector<T> out;
  for (int i = 0; i < n; ++i) out.push_back(bag.Next());
  return out;
}

// Sorts its own copy; callers still need the drawn order afterwards, for instance to compare the
// last draw with Current().
template <class T>
std::vector<T> Sorted(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(ShuffleBag, EveryCycleHandsOutEachEntryOnce) {
  for (uint64_t seed : {1u, 2u, 77u}) {
    eng::Random::Seed(seed);
    ShuffleBag<std::string> bag({"A", "B", "C"});
    // The cursor starts at the last index, so three entries give 2.
    EXPECT_EQ(bag.Cursor(), 2);
    for (int cycle = 0; cycle < 5; ++cycle) {
      auto drawn = Draw(bag, 3);
      EXPECT_EQ(Sorted(drawn), (std::vector<std::string>{"A", "B", "C"})) << "seed " << seed << " cycle " << cycle;
      EXPECT_EQ(bag.Current(), drawn.back());
    }
  }
  ShuffleBag<int> one({42});
  EXPECT_EQ(Draw(one, 4), (std::vector<int>{42, 42, 42, 42}));
}

TEST(ShuffleBag, AddingRestartsTheCycle) {
  struct Case {
    int quantity;
    std::vector<int> nextCycle;
  };
  // A quantity of zero or less adds nothing, yet the cursor must still return to the end of the
  // bag.
  const Case cases[] = {{0, {1, 2, 3}}, {-3, {1, 2, 3}}, {1, {1, 2, 3, 9}}, {2, {1, 2, 3, 9, 9}}};
  for (const auto& tc : cases) {
    eng::Random::Seed(5);
    ShuffleBag<int> bag({1, 2, 3});
    bag.Next();  // one entry drawn: without a restart only two would be left in this cycle
    bag.Add(9, tc.quantity);
    EXPECT_EQ(bag.Cursor(), bag.Count() - 1) << tc.quantity;
    const int n = static_cast<int>(tc.nextCycle.size());
    EXPECT_EQ(Sorted(Draw(bag, n)), tc.nextCycle) << tc.quantity;
  }

  ShuffleBag<int> bag(4);
  // Built from a number, the bag holds no entries, and the last index of an empty bag is -1.
  EXPECT_EQ(bag.Cursor(), -1);
  bag.Add(std::vector<int>{7, 8});
  EXPECT_EQ(Sorted(Draw(bag, 2)), (std::vector<int>{7, 8}));
}

TEST(ShuffleBag, WeightedCopiesAndZeroWeight) {
  eng::Random::Seed(11);
  ShuffleBag<char> bag;
  bag.Add('a', 3);
  bag.Add('b', 0);
  bag.Add('c', 1);
  // A cycle is as long as the sum of the weights, 3 + 0 + 1 = 4, so 'b' never appears.
  for (int cycle = 0; cycle < 10; ++cycle) EXPECT_EQ(Sorted(Draw(bag, 4)), (std::vector<char>{'a', 'a', 'a', 'c'}));
}

TEST(ShuffleBag, EmptyBagIsACallersMistake) {
  ShuffleBag<int> bag;
#ifdef TUFTON_DEBUG
  // The death check runs the call in a child process, so the test program itself carries on.
  EXPECT_DEATH(bag.Next(), "empty bag");
#else
  LogCapture log;
  EXPECT_EQ(bag.Next(), 0);
  EXPECT_TRUE(log.Contains("ShuffleBag:Next: the bag is empty!"));
#endif
}

TEST(Shuffle, LazyPermutationFromTheGivenGenerator) {
  const std::vector<int> source{1, 2, 3, 4, 5, 6};
  eng::Rng a(9), b(9);
  std::vector<int> first, second;
  for (int v : Utilities::Shuffle(source, a)) first.push_back(v);
  for (int v : Utilities::Shuffle(source, b)) second.push_back(v);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Sorted(first), source);

  // Only as many draws as entries taken: a first-entry pick costs one draw.
  eng::Rng c(9), d(9);
  auto seq = Utilities::Shuffle(source, c);
  int picked = 0;
  ASSERT_TRUE(seq.Next(picked));
  // One matching draw brings d level with c. Had the shuffle drawn for all six entries up front,
  // the next raw numbers would differ.
  d.Range(0, 6);
  EXPECT_EQ(c.NextU32(), d.NextU32());
}

TEST(Shuffle, FirstEntryIsAFairPick) {
  // Created once outside the loop: reseeding on each pass would repeat the same pick 3000 times.
  eng::Rng rng(21);
  std::map<char, int> counts;
  for (int i = 0; i < 3000; ++i) {
    auto seq = Utilities::Shuffle(std::vector<char>{'x', 'y', 'z'}, rng);
    char c = 0;
    ASSERT_TRUE(seq.Next(c));
    ++counts[c];
  }
  for (char c : {'x', 'y', 'z'}) {
    // About 1000 picks each are expected with a standard deviation near 26, so 150 either way is a
    // wide margin.
    EXPECT_GT(counts[c], 850) << c;
    EXPECT_LT(counts[c], 1150) << c;
  }
}

TEST(Shuffle, WithoutAGeneratorLeavesTheSharedOneAlone) {
  eng::Random::Seed(4);
  // A copy, not a reference: it keeps the state from before the shuffle, and reading it later does
  // not advance the shared generator.
  eng::Rng expected = eng::Random::Shared();
  std::vector<int> out;
  for (int v : Utilities::Shuffle(std::vector<int>{3, 1, 2})) out.push_back(v);
  EXPECT_EQ(Sorted(out), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(eng::Random::Shared().NextU32(), expected.NextU32());

  // Its own generators repeat once seeded alike.
  auto run = [] {
    // Seeding inside the lambda gives both runs the same starting state; seeding once outside
    // would let the second continue from the first.
    Utilities::SeedOwnGenerators(123);
    std::vector<int> r;
    for (int v : Utilities::Shuffle(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) r.push_back(v);
    return r;
  };
  EXPECT_EQ(run(), run());
}

TEST(Utilities, RandomSigns) {
  eng::Random::Seed(8);
  int trues = 0, negatives = 0;
  for (int i = 0; i < 2000; ++i) {
    trues += Utilities::RandomBool();
    const float v = Utilities::randomValueIncludeNegation();
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    negatives += v < 0;
  }
  // Half of 2000 is 1000, with a standard deviation near 22, so these bounds catch a bias without
  // being tight.
  EXPECT_GT(trues, 850);
  EXPECT_LT(trues, 1150);
  EXPECT_GT(negatives, 850);
  EXPECT_LT(negatives, 1150);
}
