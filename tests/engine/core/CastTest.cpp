#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Cast.h"

using namespace eng;

namespace {
struct Root {
  virtual ~Root() = default;
  int r = 1;
};
struct Mixin {
  virtual ~Mixin() = default;
  int m = 2;
};
struct Plain : Root {};
struct Deeper : Plain {};
struct WithMixin : Root, Mixin {};        // the mixin sits past the root: a non-zero offset
struct MixinFirst : Mixin, Root {};       // the root sits past the mixin
struct Left : WithMixin {};
struct Right : Mixin {};
struct Both : Left, Right {};             // two mixins: ambiguous, dynamic_cast says no
struct VirtualMixin : Root, virtual Mixin {};
struct UnderVirtual : VirtualMixin {};    // the virtual base moves with the most-derived type

// Many types of the same shape, more than the remembered slots hold, so slots clash.
template <int N>
struct Many : std::conditional_t<N % 3 == 0, WithMixin, Plain> {
  char pad[N % 5 + 1] = {};
};
template <int... N>
void MakeMany(std::vector<std::unique_ptr<Root>>& out, std::integer_sequence<int, N...>) {
  (out.push_back(std::make_unique<Many<N>>()), ...);
  (out.push_back(std::make_unique<Many<N>>()), ...);
}
}  // namespace

// The remembered cast must answer exactly what dynamic_cast answers, for the first and every
// later object of a type, across inheritance shapes and when types clash in a slot.
TEST(CastTest, FastCastAnswersAsDynamicCastForEveryShapeAndEveryObject) {
  std::vector<std::unique_ptr<Root>> objects;
  for (int copies = 0; copies < 2; ++copies) {
    objects.push_back(std::make_unique<Plain>());
    objects.push_back(std::make_unique<Deeper>());
    objects.push_back(std::make_unique<WithMixin>());
    objects.push_back(std::make_unique<MixinFirst>());
    objects.push_back(std::make_unique<Left>());
    objects.push_back(std::make_unique<Both>());
    objects.push_back(std::make_unique<VirtualMixin>());
    objects.push_back(std::make_unique<UnderVirtual>());
  }
  MakeMany(objects, std::make_integer_sequence<int, 150>{});
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < objects.size(); ++i) {
      Root* o = objects[(i * 7 + static_cast<size_t>(round)) % objects.size()].get();
      SCOPED_TRACE(typeid(*o).name());
      ASSERT_EQ(FastCast<Mixin>(o), dynamic_cast<Mixin*>(o));
      ASSERT_EQ(FastCast<Plain>(o), dynamic_cast<Plain*>(o));
      ASSERT_EQ(FastCast<WithMixin>(o), dynamic_cast<WithMixin*>(o));
      ASSERT_EQ(FastCast<Root>(o), o);
      if (Mixin* m = dynamic_cast<Mixin*>(o)) {
        ASSERT_EQ(FastCast<Root>(m), dynamic_cast<Root*>(m));
        ASSERT_EQ(FastCast<Left>(m), dynamic_cast<Left*>(m));
      }
    }
  EXPECT_EQ(FastCast<Mixin>(static_cast<Root*>(nullptr)), nullptr);
}
