#pragma once
#include "game/combat/ItemBase.h"

namespace game {

class ItemEffectRainbowBeam;

// The sheep's great rainbow: while its show runs, every few moments it kills every wolf
// within a random reach of the sheep, whatever the wolf's colour. It stays the active item
// for the whole show, so no other item can be used meanwhile.
class ItemRainbowBeam : public ItemBase {
 public:
  // --- authored ---
  float screenPctMin = 0.5f, screenPctMax = 0.8f;  // reach per pulse, of the way from the sheep to the right edge
  float pulsePeriod = 0.15f;                       // seconds between two killing pulses
  // --- run-time state ---
  eng::Ref<ItemEffectRainbowBeam> effect;
  float screenPct = 0;

  static void Describe(eng::FieldTable& f);
  bool PreventsUseOfOtherItems() override { return true; }
  void Activate() override;

 protected:
  void OnCreation() override;
  void OnDestruction() override;

 private:
  eng::Sequence PulseSequence();
  void ButtonsOn();
  bool buttonsOff_ = false;
};

}  // namespace game
