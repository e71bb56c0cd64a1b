#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "game/combat/ItemType.h"

namespace eng {
class ParticleEmitter;
class SoundSource;
class SpriteRenderer;
class UILabel;
}  // namespace eng

namespace game {

class InventoryButtonController;
class Player;

// What every item has in common: the toss from the dead wolf to the ground, the pulse, the
// fade and self-destruction when nobody taps it, the gathered state while it sits in the
// sheep's inventory, and the rules of when it may be used. Each kind derives from it.
class ItemBase : public eng::Behaviour {
 public:
  // --- authored ---
  float tossDuration = 1;
  float tossFlips = 0;  // full turns during the toss
  float minOpacity = 0.33f;
  eng::Ref<eng::GameObject> trailTemplate;  // optional particle trail while flying
  std::string dropSound = "itemdrop";
  std::string collectSound = "itemcollect";

  // --- run-time state ---
  bool fadesToAutodestroy = true;
  bool pulseOnLand = false;
  eng::Vec3 spawnPos{0, 0, 0};
  eng::Vec3 landingPos{0, 0, 0};
  float heightDist = 0;
  bool used = false;
  eng::Ref<eng::SpriteRenderer> sprite;
  eng::Ref<eng::ParticleEmitter> trail;
  eng::Color renderColor{1, 1, 1, 1};
  eng::Color inputColor{1, 1, 1, 1};

  static void Describe(eng::FieldTable& f);
  void Awake() override { OnCreation(); }
  void OnDestroy() override { OnDestruction(); }

  ItemType itemType() const { return itemType_; }
  bool gathered() const { return gathered_; }
  void SetGathered(bool value);
  bool WasUsed() const { return used; }
  // The toss is over and the item lies on the ground.
  bool HasLanded() const { return landed_; }

  // --- the operations each kind may override ---
  virtual bool CanUseItem();
  virtual bool PreventsUseOfOtherItems() { return false; }
  // Starts the item's life: the toss from `spawnPosition` to `landingPosition` with an arc
  // `maxWorldHeight` high at its middle.
  virtual void Initialize(eng::Vec3 spawnPosition, eng::Vec3 landingPosition, float maxWorldHeight);
  // Marks the item used, takes it out of the inventory and makes it the active item.
  virtual void Activate();
  virtual void OnButtonEnabled(InventoryButtonController* button);

  // The HUD label that shows the wand's charges, found by its tag once and kept.
  static eng::UILabel* ItemCountLabel();
  // The rule every kind shares: the sheep is alive and no running item forbids others.
  static bool BaseRuleAllowsUse();
  // Whether the game is in Easy mode, where lying items pulse and linger.
  static bool EasyActive();

 protected:
  virtual void OnCreation();
  virtual void OnDestruction();
  void SetItemType(ItemType t) { itemType_ = t; }
  static Player* player();
  // Destroys the item's scene object at the end of the frame.
  void DestroySelf();

 private:
  eng::Sequence MonitorDespawn();
  void StartPulse();

  ItemType itemType_ = ItemType::None;
  bool gathered_ = false;
  bool landed_ = false;
};

}  // namespace game
