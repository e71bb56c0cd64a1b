#include "game/spawning/LivingWolves.h"

#include <algorithm>

#include "game/combat/Enemy.h"

namespace game {

void LivingWolves::DropDestroyed() {
  list_.erase(std::remove_if(list_.begin(), list_.end(), [](const eng::Ref<Enemy>& r) { return !r; }), list_.end());
}

void LivingWolves::Clear() {
  list_.clear();
  holes_.clear();
}

bool LivingWolves::Find(const Enemy* e, size_t hint, size_t& at) const {
  if (e && hint < list_.size() && list_[hint].get() == e) {
    at = hint;
    return true;
  }
  auto it = e ? std::find(list_.begin(), list_.end(), e) : list_.end();
  if (it == list_.end()) return false;
  at = static_cast<size_t>(it - list_.begin());
  return true;
}

void LivingWolves::RemoveAt(size_t at) {
  if (batchDepth_ > 0) {
    list_[at].reset();
    holes_.push_back(at);
  } else {
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

LivingWolves::Batch::~Batch() {
  if (--w_.batchDepth_ > 0 || w_.holes_.empty()) return;
  std::vector<size_t>& slots = w_.holes_;
  std::sort(slots.begin(), slots.end());
  List& list = w_.list_;
  size_t out = 0, next = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    while (next < slots.size() && slots[next] < i) ++next;
    const bool hole = next < slots.size() && slots[next] == i && !list[i];
    if (hole) continue;
    if (out != i) list[out] = std::move(list[i]);
    ++out;
  }
  list.resize(out);
  slots.clear();
}

}  // namespace game
