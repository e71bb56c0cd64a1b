#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"

namespace game {

// A spot in a background's props where a flying creature may settle.
class LandingPoint : public eng::Behaviour {
 public:
  bool cheeringOnly = false;  // used only while the creatures celebrate
  bool startingPoint = false;  // where a newly arrived flyer may first land
  bool occupied = false;       // run time only

  static void Describe(eng::FieldTable& f) {
    f.Bool("cheeringOnly", &LandingPoint::cheeringOnly);
    f.Bool("startingPoint", &LandingPoint::startingPoint);
  }
};

}  // namespace game
