#pragma once
#include <cassert>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

// Draws without replacement until the bag is exhausted, then refills: over each cycle every
// entry comes up exactly as often as it was put in. Uses the shared generator.
template <class T>
class ShuffleBag {
 public:
  ShuffleBag() : ShuffleBag(10) {}
  explicit ShuffleBag(int initialCapacity) { list.reserve(initialCapacity > 0 ? static_cast<size_t>(initialCapacity) : 0); }
  explicit ShuffleBag(std::vector<T> startItems) : list(std::move(startItems)) { Restart(); }
  // So that ShuffleBag<int>({42}) holds 42 rather than making room for 42 entries.
  ShuffleBag(std::initializer_list<T> startItems) : list(startItems) { Restart(); }

  // Both additions restart the cycle, so every entry, old and new, is eligible again.
  void Add(const T& item, int quantity) {
    const T copy = item;  // `item` may live in the list, which can move as it grows
    for (int i = 0; i < quantity; ++i) list.push_back(copy);
    Restart();
  }
  void Add(const std::vector<T>& items) {
    list.insert(list.end(), items.begin(), items.end());
    Restart();
  }

  // Drawing from an empty bag is a caller's mistake: it stops debug builds and gives a
  // default T otherwise.
  T Next() { return Next(eng::Random::Shared()); }
  // The same, dealt from `rng` (a bag for looks draws from the effects' stream).
  T Next(eng::Rng& rng) {
    if (list.empty()) {
#ifdef TUFTON_DEBUG
      assert(!"ShuffleBag::Next on an empty bag");
#endif
      eng::Log::Error("ShuffleBag:Next: the bag is empty!");
      current = T{};
      return current;
    }
    if (cursor <= 0) {
      // Hands out the last undrawn entry (index 0 once the cycle has moved the others on).
      Restart();
      current = list[0];
      return current;
    }
    const int i = rng.Range(0, cursor + 1);
    current = list[static_cast<size_t>(i)];
    list[static_cast<size_t>(i)] = list[static_cast<size_t>(cursor)];
    list[static_cast<size_t>(cursor)] = current;
    --cursor;
    return current;
  }

  const T& Current() const { return current; }
  int Count() const { return static_cast<int>(list.size()); }
  int Cursor() const { return cursor; }  // last entry still to draw in this cycle; -1 when empty
  const std::vector<T>& Items() const { return list; }

 private:
  void Restart() { cursor = static_cast<int>(list.size()) - 1; }

  std::vector<T> list;
  int cursor = -1;
  T current{};
};

}  // namespace game
