#pragma once
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace eng {

namespace cast_detail {
struct Seen {
  const std::type_info* type = nullptr;
  std::ptrdiff_t offset = 0;  // from the whole object to its T; kNotOne when it is no T
};
constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
constexpr size_t kSlots = 64;
}  // namespace cast_detail

// dynamic_cast<T*>(p), remembered per most-derived type. The frame asks the same few
// behaviours the same questions (is this a widget? a receiver of touches?) every frame, and
// each dynamic_cast walks the class tree comparing type names. Where the T sits inside an
// object depends only on the object's own type, so the answer found once is kept as an
// offset from the whole object, per thread, and holds for every object of that type.
template <class T, class P>
T* FastCast(P* p) {
  if (!p) return nullptr;
  static thread_local cast_detail::Seen seen[cast_detail::kSlots];
  const std::type_info* type = &typeid(*p);
  const auto whole = static_cast<const char*>(dynamic_cast<const void*>(p));
  cast_detail::Seen& slot = seen[(reinterpret_cast<std::uintptr_t>(type) >> 4) % cast_detail::kSlots];
  if (slot.type == type) {
    if (slot.offset == cast_detail::kNotOne) return nullptr;
    return reinterpret_cast<T*>(const_cast<char*>(whole) + slot.offset);
  }
  T* found = dynamic_cast<T*>(p);
  slot.type = type;  // a clash of two types in a slot only costs the slower cast again
  slot.offset = found ? reinterpret_cast<const char*>(found) - whole : cast_detail::kNotOne;
  return found;
}

}  // namespace eng
