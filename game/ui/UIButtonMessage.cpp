/*
 * Turns a click into a named message and offers it to the receivers on one object, logging a
 * warning when none of them answers.
 */
#include "game/ui/UIButtonMessage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UIButton.h"
#include "game/ui/UIMessageReceiver.h"

namespace game {

void UIButtonMessage::Describe(eng::FieldTable& f) {
  f.Object("target", &UIButtonMessage::target);
  f.String("functionName", &UIButtonMessage::functionName);
}

void UIButtonMessage::OnClick() {
  if (!isActiveAndEnabled() || functionName.empty()) return;
  // Only a button that is present and disabled blocks the message; an object without a UIButton
  // still sends.
  if (auto* button = gameObject()->GetBehaviour<eng::UIButton>(); button && !button->isEnabled) return;
  eng::GameObject* to = target ? target.get() : gameObject();
  if (!Send(to, functionName))
    eng::Log::Warning("UIButtonMessage:OnClick: nobody on " + to->name() + " answers " + functionName);
}

bool UIButtonMessage::Send(eng::GameObject* to, const std::string& message) {
  if (!to) return false;
  bool heard = false;
  // Copied first: a handler may add or remove behaviours.
  std::vector<UIMessageReceiver*> receivers;
  for (auto& b : to->behaviours())
    if (auto* r = dynamic_cast<UIMessageReceiver*>(b.get())) receivers.push_back(r);
  // OnMessage stands before the || so that each receiver is called even after an earlier one has
  // answered.
  for (auto* r : receivers) heard = r->OnMessage(message) || heard;
  return heard;
}

}  // namespace game
