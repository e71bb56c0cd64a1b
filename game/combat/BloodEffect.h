#pragma once
#include "engine/assets/FieldTable.h"
#include "engine/core/Math.h"
#include "game/frame/ParticleSelfDestruct.h"

namespace game {

// A burst of blood in the wolf's colour whose drops land on the field's ground.
class BloodEffect : public ParticleSelfDestruct {
 public:
  eng::Ref<eng::GameObject> groundPlane;  // child the drops bounce on
  eng::Color _color{1, 1, 1, 1};

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void SetColor(eng::Color c);
};

}  // namespace game
