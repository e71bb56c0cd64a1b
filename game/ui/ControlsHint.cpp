#include "game/ui/ControlsHint.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/UILabel.h"
#include "game/combat/Player.h"
#include "game/frame/GameStateManager.h"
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
  // Only while a round is being played (else shown as to a touch player, that is not at
  // all): the death, the end-of-run panels and the other screens have controls of their own.
  const eGameStateType top = GameStateManager::GetFocusedGameStateType();
  const bool playing = top == eGameStateType::Challenge || top == eGameStateType::Easy ||
                       top == eGameStateType::Insanity || top == eGameStateType::HowToPlay ||
                       top == eGameStateType::Practice;
  switch (playing ? eng::Input::lastDevice() : D::Touch) {
    case D::Keyboard: shown_ = keysText; break;
    case D::Pad: shown_ = padText; break;
    case D::Mouse: shown_ = sheep && sheep->controls().AnyMouseHold() ? mouseHeldText : mouseText; break;
    default: shown_ = none; break;
  }
  if (eng::UILabel* l = label.get()) {
    if (l->text != shown_) l->SetText(shown_);
    l->SetEnabled(!shown_.empty());
  }
}

}  // namespace game
