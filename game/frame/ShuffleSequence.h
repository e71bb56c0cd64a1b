#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace game {

// The entries of a list in random order, produced one at a time (a Fisher-Yates pass that
// stops wherever the caller stops). Taking only the first entry is a uniform pick.
template <class T>
class ShuffleSequence {
 public:
  // Draws from `rng`, which must outlive the sequence.
  ShuffleSequence(std::vector<T> source, eng::Rng& rng) : buffer(std::move(source)), external(&rng) {}
  // Draws from a generator of its own.
  ShuffleSequence(std::vector<T> source, uint64_t ownSeed) : buffer(std::move(source)), own(eng::Rng(ownSeed)) {}

  // The next entry, or false when all have been handed out.
  bool Next(T& out) {
    const int n = static_cast<int>(buffer.size());
    if (position >= n) return false;
    const int j = Generator().Range(position, n);
    out = buffer[static_cast<size_t>(j)];
    buffer[static_cast<size_t>(j)] = buffer[static_cast<size_t>(position)];
    ++position;
    return true;
  }

  struct End {};
  class Iterator {
   public:
    explicit Iterator(ShuffleSequence* s) : seq(s) { ++*this; }
    const T& operator*() const { return value; }
    Iterator& operator++() {
      if (!seq->Next(value)) seq = nullptr;
      return *this;
    }
    bool operator!=(End) const { return seq != nullptr; }
    bool operator==(End) const { return seq == nullptr; }

   private:
    ShuffleSequence* seq;
    T value{};
  };
  // One pass: iterating again continues where the last pass stopped.
  Iterator begin() { return Iterator(this); }
  End end() { return {}; }

 private:
  eng::Rng& Generator() { return external ? *external : *own; }

  std::vector<T> buffer;
  int position = 0;
  eng::Rng* external = nullptr;
  std::optional<eng::Rng> own;
};

}  // namespace game
