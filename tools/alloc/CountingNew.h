#pragma once
#include <cstddef>

// A binary that links tools/alloc/CountingNew.cpp (its replacement of the global operator
// new) defines this: it is told of every allocation, from any thread, before it is made.
namespace alloc_count {
void Note(std::size_t size) noexcept;
}
