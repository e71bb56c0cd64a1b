#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/combat/ItemType.h"

namespace eng {
class GameObject;
}

namespace game {

class ItemBase;

// What the rules (the sheep, the spawner, the items) tell the play screen above them: the
// HUD's score, multiplier, combo, items, notices and gameplay buttons, the pause menu's way
// out, the floating score texts. The screens provide it (ui/PlayScreens), installed once
// with the game's types, so the rules never reach up into the HUD; each call does nothing
// where the scene has no HUD, and nothing at all without one installed.
class CombatScreens {
 public:
  using Items = std::map<ItemType, std::vector<eng::Ref<ItemBase>>>;
  virtual ~CombatScreens() = default;

  virtual void ShowScore(int score) const = 0;
  virtual void ShowMultiplier(int multiplier) const = 0;
  virtual void ShowCombo(int perfectKills, eng::Color color) const = 0;
  // The carried items; `force` redraws the slots even when nothing changed.
  virtual void ShowItems(const Items* items, bool force) const = 0;
  // A sheep set back: a HUD in the hierarchy shows its score, multiplier and items afresh.
  virtual void ShowSheepAfresh(int score, int multiplier, const Items* items) const = 0;
  // The HUD is there and awake, so a notice would show; and a notice.
  virtual bool HudAwake() const = 0;
  virtual void ShowNotice(const std::string& text) const = 0;
  // The colour, fire and item buttons on or off; false when the scene has no HUD to tell.
  virtual bool ToggleGameplayButtons(bool on) const = 0;
  // The item button, as the player presses it (the slot checks what it shows).
  virtual void PressItemButton() const = 0;
  // The pause menu is on its way out.
  virtual bool Unpausing() const = 0;
  // A score text made from the sheep's template, in `copy`, rises from `position` (its own
  // place when none) with `text` in `color` over `duration` seconds.
  virtual void RaiseScoreText(eng::GameObject& copy, eng::Color color, const std::string& text, float duration,
                              std::optional<eng::Vec3> position) const = 0;

  // The screens every scene's rules tell (the code, not any scene's state).
  static const CombatScreens* Get();
  static void Install(const CombatScreens* screens);
};

}  // namespace game
