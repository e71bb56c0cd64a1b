#include "engine/ui/UIEventReceiver.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

namespace {

// A receiver may destroy or add behaviours while handling a message: walk a snapshot of
// weak references so a removed one is skipped and an added one waits for the next message.
template <class Fn>
void SendToAll(GameObject* target, Fn&& fn) {
  if (!target || target->IsDestroyed()) return;
  recycle::Vector<Ref<Behaviour>> snapshot;
  for (auto& b : target->behaviours()) snapshot.emplace_back(b.get());
  for (auto& ref : snapshot)
    if (Behaviour* b = ref.get())
      if (auto* r = FastCast<UIEventReceiver>(b)) fn(*r);
}

}  // namespace

void UIEventReceiver::SendPress(GameObject* t, bool pressed) {
  SendToAll(t, [&](UIEventReceiver& r) { r.OnPress(pressed); });
}
void UIEventReceiver::SendClick(GameObject* t) {
  SendToAll(t, [](UIEventReceiver& r) { r.OnClick(); });
}
void UIEventReceiver::SendHover(GameObject* t, bool over) {
  SendToAll(t, [&](UIEventReceiver& r) { r.OnHover(over); });
}
void UIEventReceiver::SendTransit(GameObject* t, bool inTransit) {
  SendToAll(t, [&](UIEventReceiver& r) { r.OnTransit(inTransit); });
}
void UIEventReceiver::SendDrag(GameObject* t, Vec2 delta) {
  SendToAll(t, [&](UIEventReceiver& r) { r.OnDrag(delta); });
}

}  // namespace eng
