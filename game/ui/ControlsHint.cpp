/*
 * Chooses each frame which line of control help to show, by the device last used. A device without
 * a line of its own gets an empty text, which also disables the label, and without a player the
 * mouse line is the one for nothing held.
 */
#include "game/ui/ControlsHint.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/UILabel.h"
#include "game/combat/Player.h"
#include "game/frame/GameRoot.h"

namespace game {

void ControlsHint::Describe(eng::FieldTable& f) {
  f.Behaviour("label", &ControlsHint::label, "UILabel");
  f.String("keysText", &ControlsHint::keysText);
  f.String("padText", &ControlsHint::padText);
  f.String("mouseText", &ControlsHint::mouseText);
  f.String("mouseHeldText", &ControlsHint::mouseHeldText);
}

void ControlsHint::Update() {
  if (!label) label = eng::Ref<eng::UILabel>(gameObject()->GetBehaviour<eng::UILabel>());
  using D = eng::Input::Device;
  static const std::string none;
  const Player* sheep = GameRoot::PlayerMain();
  switch (eng::Input::lastDevice()) {
    case D::Keyboard: shown_ = keysText; break;
    case D::Pad: shown_ = padText; break;
    case D::Mouse: shown_ = sheep && sheep->AnyMouseHold() ? mouseHeldText : mouseText; break;
    default: shown_ = none; break;
  }
  if (eng::UILabel* l = label.get()) {
    // Comparing first spares the label a new text on each frame in which the hint hasn't changed.
    if (l->text != shown_) l->SetText(shown_);
    l->SetEnabled(!shown_.empty());
  }
}

}  // namespace game
