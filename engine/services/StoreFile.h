#pragma once
#include <functional>
#include <initializer_list>
#include <string>

namespace eng {

// Opens the file a store keeps its records in, the same way for every kind of store: makes
// its folder, then asks `open`; a file `open` calls unusable (damaged past saving, not ours,
// not a file at all) is moved aside to "<path>.corrupt-<local time>" with its companion
// files (the path plus each suffix), never through a link, and `open` is asked again for a
// new one; the move is logged. `movedAside` says where the old one went ("" when nothing
// was moved). False when no usable store can be had, with why in `why` (not logged: the
// caller says it once, in its own words).
using StoreFileOpener = std::function<bool(std::string& why, bool& unusable)>;
bool OpenStoreFile(const std::string& path, const StoreFileOpener& open, std::initializer_list<const char*> companions,
                   std::string& movedAside, std::string& why);

// What is at `path` when it is not a plain file ("a folder", "a link", "a FIFO", ...), or ""
// for a plain file or nothing at all. Links are not followed.
std::string NotAFile(const std::string& path);

}  // namespace eng
