#include "game/combat/CombatEvents.h"

#include <utility>

#include "engine/core/Scene.h"

namespace game::CombatEvents {

namespace {

struct Listeners : eng::SceneState {
  std::vector<std::pair<int, std::function<void(const Miss&)>>> miss;
  std::vector<std::pair<int, std::function<void(const LayerLoss&)>>> layer;
  int next = 1;
};
Listeners& Here() { return eng::Scene::CurrentState<Listeners>(); }

template <class List>
void Remove(List& list, int token) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->first == token) {
      list.erase(it);
      return;
    }
}

// A copy, so a listener may unsubscribe while it is told.
template <class List, class Event>
void Tell(const List& list, const Event& e) {
  const List copy = list;
  for (const auto& [token, fn] : copy)
    if (fn) fn(e);
}

}  // namespace

int OnMiss(std::function<void(const Miss&)> listener) {
  Listeners& l = Here();
  l.miss.emplace_back(l.next, std::move(listener));
  return l.next++;
}

int OnLayerLoss(std::function<void(const LayerLoss&)> listener) {
  Listeners& l = Here();
  l.layer.emplace_back(l.next, std::move(listener));
  return l.next++;
}

void Unsubscribe(int token) {
  Listeners& l = Here();
  Remove(l.miss, token);
  Remove(l.layer, token);
}

void Missed(const Miss& miss) { Tell(Here().miss, miss); }
void LayerLost(const LayerLoss& loss) { Tell(Here().layer, loss); }

}  // namespace game::CombatEvents
