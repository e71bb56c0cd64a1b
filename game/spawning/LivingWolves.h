#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Object.h"

namespace game {

class Enemy;

// The wolves still alive, in the order they came: that order decides later choices (the
// nearest wolf, the next to bite), so it is kept through every kill. Many wolves killed
// together leave the list once, in order, instead of one erase from the middle each.
class LivingWolves {
 public:
  using List = std::vector<eng::Ref<Enemy>>;

  const List& list() const { return list_; }
  size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  List::const_iterator begin() const { return list_.begin(); }
  List::const_iterator end() const { return list_.end(); }
  const eng::Ref<Enemy>& operator[](size_t i) const { return list_[i]; }

  void Add(Enemy* e) { list_.emplace_back(e); }
  void DropDestroyed();
  void Clear();
  // Where `e` stands: at `hint` if it is there, else searched. False if it is not living.
  bool Find(const Enemy* e, size_t hint, size_t& at) const;
  // Takes the wolf at `at` out. Inside a batch it leaves a hole that the batch's end closes;
  // readers in between see a hole as they see a wolf destroyed this frame.
  void RemoveAt(size_t at);

  // While one lives, removals leave holes; the last to end closes them all in one stable pass.
  class Batch {
   public:
    explicit Batch(LivingWolves& w) : w_(w) { ++w_.batchDepth_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    LivingWolves& w_;
  };

 private:
  List list_;
  int batchDepth_ = 0;
  std::vector<size_t> holes_;
};

}  // namespace game
