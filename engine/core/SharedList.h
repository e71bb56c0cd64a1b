#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace eng {

// A list its copies share until one of them is changed: authored lists copied from a
// template into every clone (a wolf's clips) then cost no copy at all, and the clone that
// edits its own gets its own.
template <class T>
class SharedList {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;

  SharedList() = default;
  SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}
  SharedList(std::vector<T> items) {  // NOLINT: a list is as good as its items
    if (!items.empty()) items_ = std::make_shared<std::vector<T>>(std::move(items));
  }

  const std::vector<T>& Items() const { return items_ ? *items_ : None(); }
  size_t size() const { return Items().size(); }
  bool empty() const { return Items().empty(); }
  const T& operator[](size_t i) const { return (*items_)[i]; }
  const T& front() const { return Items().front(); }
  const T& back() const { return Items().back(); }
  const_iterator begin() const { return Items().begin(); }
  const_iterator end() const { return Items().end(); }

  // The items to change, this list's own from now on.
  std::vector<T>& Edit() {
    if (!items_)
      items_ = std::make_shared<std::vector<T>>();
    else if (items_.use_count() > 1)
      items_ = std::make_shared<std::vector<T>>(*items_);
    return *items_;
  }
  void push_back(T item) { Edit().push_back(std::move(item)); }
  void clear() { items_.reset(); }

 private:
  static const std::vector<T>& None() {
    static const std::vector<T> none;
    return none;
  }
  std::shared_ptr<std::vector<T>> items_;
};

}  // namespace eng
