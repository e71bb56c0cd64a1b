#pragma once
#include <string>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/ui/UIEventReceiver.h"

namespace eng {
class ParticleEmitter;
class UISprite;
}  // namespace eng

namespace game {

class ItemBase;

// The HUD's item slot: shows the held item's icon with a pop, dims it while the item cannot
// be used, and fires the item when pressed, with a growing, fading copy of the icon.
class InventoryButtonController : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  // --- authored ---
  eng::Ref<eng::UISprite> sprite;
  eng::Curve scaleCurve = eng::Curve::WithZeroTangents({{0, 1.0f}, {0.2f, 1.2f}, {0.3f, 1.0f}});
  eng::Curve doneScaleCurve = eng::Curve::WithZeroTangents({{0, 1.0f}, {0.3f, 2.0f}});
  eng::Ref<eng::ParticleEmitter> sparkles;
  eng::Ref<eng::UISprite> expandingSprite;

  // --- run-time state ---
  bool doingOutro = false;
  bool wasUsable = false;
  float baseScale = 1;

  static void Describe(eng::FieldTable& f);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // A press asks for the item's use as a command; the next step uses it.
  void OnPress(bool pressed) override;
  // The keyboard's focus ring reaches the slot while it shows an item; Return uses it.
  bool Focusable() const override;
  bool Usable() const;

  bool introDone() const { return introDone_; }
  ItemBase* item() const { return item_.get(); }
  void SetItem(ItemBase* item);
  void Hide();

  // The icon's image name for an item ("slashRedIcon", "shieldIcon", ...); empty when none.
  static std::string IconNameFor(const ItemBase* item);

 private:
  void Use();
  eng::Sequence Intro();
  eng::Sequence Outro();
  void SetColliderEnabled(bool on);

  bool introDone_ = false;
  eng::Ref<ItemBase> item_;
};

}  // namespace game
