#pragma once
#include "game/combat/ItemBase.h"

namespace game {

// Strikes the wolves nearest the sheep one after another, whatever their colour, while the
// play buttons rest.
class ItemLightning : public ItemBase {
 public:
  int strikes = 4;
  float delayBetweenStrikes = 0.3f;
  eng::Ref<eng::GameObject> boltEffectTemplate, hitEffectTemplate;
  eng::Vec3 effectOffset{0, 0, -1};
  eng::Ref<eng::SoundSource> lightningClip;

  static void Describe(eng::FieldTable& f);
  bool CanUseItem() override;
  void Activate() override;

 protected:
  void OnCreation() override;

 private:
  eng::Sequence StrikeSequence();
};

}  // namespace game
