#include "game/ui/UIButtonDelegate.h"

namespace game {

void UIButtonDelegate::Unsubscribe(int token) {
  for (auto it = clickDelegate.begin(); it != clickDelegate.end(); ++it)
    if (it->first == token) {
      clickDelegate.erase(it);
      return;
    }
}

void UIButtonDelegate::OnClick() {
  auto subscribers = clickDelegate;  // a subscriber may leave while being called
  for (auto& [token, cb] : subscribers)
    if (cb) cb();
}

}  // namespace game
