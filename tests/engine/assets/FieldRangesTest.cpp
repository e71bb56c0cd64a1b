#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GalleryController.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"

using namespace eng;

// A number read from data without a declared range lets a typo such as 1e39 through to
// the run. Every field table of the game must say what its numbers may be.
TEST(FieldRanges, EveryNumberFieldOfEveryRegisteredTypeDeclaresAFiniteRange) {
  RegisterEngineTypes();
  game::RegisterGameTypes();
  app::RegisterAppTypes();
  std::string missing;
  for (const std::string& type : TypeRegistry::Names()) {
    const TypeRegistry::Entry* entry = TypeRegistry::Find(type);
    ASSERT_TRUE(entry) << type;
    for (const FieldDesc& f : entry->fields.fields()) {
      const bool curve = f.kind == FieldKind::Custom && f.range.declared;
      if (!FieldTable::IsNumeric(f.kind) && !curve) continue;
      const Range& r = f.range;
      if (!r.declared || !std::isfinite(r.lo) || !std::isfinite(r.hi) || r.lo > r.hi)
        missing += "\n  " + type + "." + f.name + " (give it a range: f.Float(\"" + f.name + "\", &" + type + "::" + f.name + ", {lo, hi}))";
    }
  }
  EXPECT_TRUE(missing.empty()) << "number fields without a valid range:" << missing;
}
