#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/assets/FieldTable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventReceiver.h"

namespace game {

// Turns a button's click into an event that code subscribes to and leaves again.
class UIButtonDelegate : public eng::Behaviour, public eng::UIEventReceiver {
 public:
  static void Describe(eng::FieldTable&) {}

  int Subscribe(std::function<void()> callback) {
    clickDelegate.emplace_back(nextToken_, std::move(callback));
    return nextToken_++;
  }
  void Unsubscribe(int token);
  size_t SubscriberCount() const { return clickDelegate.size(); }

  void OnClick() override;
  void OnDisable() override { clickDelegate.clear(); }

 private:
  std::vector<std::pair<int, std::function<void()>>> clickDelegate;
  int nextToken_ = 1;
};

}  // namespace game
