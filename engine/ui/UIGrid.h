#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace eng {

// Lays its children out in cells of cellWidth x cellHeight, in order of their names (or of
// the child list when `sorted` is off), `maxPerLine` to a row (or column), the first at the
// grid's origin and the rest to the right and downwards. Inactive children take no cell
// unless `hideInactive` is off.
class UIGrid : public Behaviour {
 public:
  enum class Arrangement { Horizontal, Vertical };

  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 100;
  float cellHeight = 100;
  int maxPerLine = 0;  // 0: one line
  bool sorted = true;
  bool hideInactive = true;
  bool repositionNow = false;  // lay out again on the next update

  static void Describe(FieldTable& f);

  void Reposition();
  void Start() override;
  void Update() override;
};

}  // namespace eng
