#pragma once
#include <functional>
#include <initializer_list>
#include <string>

namespace eng {

// Opens the file a store keeps its records in, the same way for every kind of store: makes
// its folder, then asks `open`; a file `open` calls unusable (damaged, from a newer program)
// is moved aside to "<path>.corrupt-<local time>", with its companion files (the path plus
// each suffix), and `open` is asked again for a new one. `movedAside` says where the old one
// went ("" when nothing was moved). False, logged, when no usable store can be had.
using StoreFileOpener = std::function<bool(std::string& why, bool& unusable)>;
bool OpenStoreFile(const std::string& path, const StoreFileOpener& open, std::initializer_list<const char*> companions,
                   std::string& movedAside);

}  // namespace eng
