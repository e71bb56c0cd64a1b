#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Files the program can always make again (rendered sounds, rasterised art), kept between
// runs to start faster. Each entry lives at <dir>/<kind>/<name> and records the key it was
// made for and a checksum of its bytes: an entry made for another key (its source, the
// screen scale or the program changed) or damaged on disk reads as missing, and the caller
// makes it again and stores it over the old one.
//
// Writes go to a private temporary file renamed into place, so a reader never sees half an
// entry. A folder that is a symbolic link or someone else's is not used; entries are opened
// without following links. When the cache cannot be written the program says so once and
// goes on without it. Safe to use from several threads at once.
class DiskCache {
 public:
  // `dir` empty: a cache that holds nothing and stores nothing.
  explicit DiskCache(std::string dir);

  std::optional<std::vector<uint8_t>> Load(std::string_view kind, std::string_view name, uint64_t key) const;
  // The size of the entry's bytes when one made for `key` is there and whole in size, read
  // from its header alone (the checksum of the whole is checked by Load); its last
  // `tailSize` bytes (at most 64), checked against their own checksum first, are copied to
  // `tail`. For knowing what an entry holds before its bytes are wanted.
  std::optional<uint64_t> Peek(std::string_view kind, std::string_view name, uint64_t key, void* tail = nullptr,
                               size_t tailSize = 0) const;
  // False when the entry could not be written (logged once per cache).
  bool Store(std::string_view kind, std::string_view name, uint64_t key, std::string_view bytes) const;

  const std::string& Dir() const { return dir_; }

  // A 64-bit hash of `bytes`, chained through `seed`: for keys and checksums, not secrets.
  static uint64_t Hash(std::string_view bytes, uint64_t seed = 0);
  static uint64_t Hash(uint64_t value, uint64_t seed) {
    return Hash(std::string_view(reinterpret_cast<const char*>(&value), sizeof value), seed);
  }

 private:
  std::string FolderFor(std::string_view kind, bool create) const;
  // Opens the entry and checks its header; -1 when it is missing, stale or bad (bad logged;
  // a special file in its place removed, a folder skipped).
  int OpenEntry(std::string_view kind, std::string_view name, uint64_t key, std::string& path,
                uint64_t& size, uint64_t& checksum, uint64_t* tailChecksum) const;
  void ReportUnwritable(const std::string& why) const;

  std::string dir_;
  mutable std::atomic<bool> unwritable_{false};  // said once; stores stop trying after it
  mutable std::mutex making_;                     // one thread makes the folders, once
};

}  // namespace eng
