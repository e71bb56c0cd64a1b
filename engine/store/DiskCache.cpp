#include "engine/store/DiskCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/store/UserPaths.h"

namespace eng {

namespace {

constexpr char kMagic[8] = {'T', 'U', 'F', 'C', 'A', 'C', 'H', '2'};
// The first format, without the tail's checksum: quietly made again, like a stale entry.
constexpr char kOldMagic[8] = {'T', 'U', 'F', 'C', 'A', 'C', 'H', '1'};
constexpr size_t kHeader = 8 + 4 * 8;                  // magic, key, size, checksum, tail checksum
// The last bytes of an entry have a checksum of their own, so a peek at them (an image's
// size, say) is checked without reading the whole entry.
constexpr size_t kTailChecked = 64;
constexpr uint64_t kLargest = uint64_t{1} << 30;       // no entry of ours comes near this
std::atomic<uint64_t> gTempCounter{0};

void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint64_t GetU64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// Entry names come from asset file names; anything but plain letters, digits, '-' and '_'
// is spelled out in hex so no name can reach outside its folder.
std::string SafeName(std::string_view name) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out.empty() ? std::string("%") : out;
}

// A directory of ours that is not a link: the only kind an entry is read from or put in.
bool OwnDirectory(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

DiskCache::DiskCache(std::string dir) : dir_(std::move(dir)) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}

uint64_t DiskCache::Hash(std::string_view bytes, uint64_t seed) {
  // Eight bytes at a time, each word mixed in with a multiply and a shift: fast enough to
  // check every entry on every start, and any changed byte moves the result.
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = (seed ^ 0x243F6A8885A308D3ull) + bytes.size() * kMul;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  for (size_t k = 0; i < bytes.size(); ++i, ++k) tail |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * k);
  h = (h ^ tail) * kMul;
  h ^= h >> 32;
  h *= kMul;
  return h ^ (h >> 29);
}

void DiskCache::ReportUnwritable(const std::string& why) const {
  if (unwritable_.exchange(true)) return;
  Log::Warning("DiskCache: not keeping rendered sounds and art in " + dir_ + ": " + why +
               "; every start makes them afresh");
}

std::string DiskCache::FolderFor(std::string_view kind, bool create) const {
  const std::string folder = dir_ + "/" + SafeName(kind);
  if (create) {
    // The cache folder first, checked before anything is made inside it: nothing is ever
    // created through a link or in someone else's folder.
    if (!OwnDirectory(dir_) && !UserPaths::EnsureDir(dir_)) {
      ReportUnwritable("the folder cannot be made");
      return {};
    }
    if (!OwnDirectory(dir_)) {
      ReportUnwritable("it is a link or not ours");
      return {};
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      ReportUnwritable("its " + SafeName(kind) + " folder cannot be made: " + std::strerror(errno));
      return {};
    }
  }
  if (!OwnDirectory(dir_) || !OwnDirectory(folder)) {
    if (create) ReportUnwritable("it or its " + SafeName(kind) + " folder is a link or not ours");
    return {};
  }
  return folder;
}

namespace {

size_t ReadAll(int fd, char* to, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, to + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

}  // namespace

int DiskCache::OpenEntry(std::string_view kind, std::string_view name, uint64_t key, std::string& path,
                         uint64_t& size, uint64_t& checksum, uint64_t* tailChecksum) const {
  if (dir_.empty()) return -1;
  const std::string folder = FolderFor(kind, false);
  if (folder.empty()) return -1;
  path = folder + "/" + SafeName(name);
  // Without O_NONBLOCK a FIFO in an entry's place would hold the start until a writer came;
  // what the file is, is asked of the open file, before any read.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;  // not made yet
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    if (S_ISDIR(st.st_mode)) {
      Log::Warning("DiskCache: " + path + " is a folder, not a cache entry; going on without that entry");
    } else {
      // A FIFO, socket or device has no business in our own folder: removed, so the entry
      // can be made again.
      const bool removed = unlink(path.c_str()) == 0;
      Log::Warning("DiskCache: " + path + " is a special file, not a cache entry; " +
                   (removed ? "removed it" : std::string("cannot remove it: ") + std::strerror(errno)));
    }
    return -1;
  }
  char header[kHeader];
  const char* why = nullptr;
  const bool sized = static_cast<uint64_t>(st.st_size) <= kLargest;
  const bool read = sized && static_cast<uint64_t>(st.st_size) >= 8 && ReadAll(fd, header, 8) == 8;
  if (read && std::memcmp(header, kOldMagic, 8) == 0) {
    close(fd);
    return -1;  // made by an earlier program: made again quietly
  }
  if (!read || static_cast<uint64_t>(st.st_size) < kHeader || ReadAll(fd, header + 8, kHeader - 8) != kHeader - 8 ||
      std::memcmp(header, kMagic, 8) != 0) {
    why = "is not a cache entry";
  } else if (GetU64(header + 8) != key) {
    close(fd);
    return -1;  // made from other sources: stale, quietly made again
  } else if (GetU64(header + 16) != static_cast<uint64_t>(st.st_size) - kHeader) {
    why = "is cut short";
  }
  if (why) {
    close(fd);
    Log::Warning("DiskCache: " + path + " " + why + "; making it again");
    return -1;
  }
  size = GetU64(header + 16);
  checksum = GetU64(header + 24);
  if (tailChecksum) *tailChecksum = GetU64(header + 32);
  return fd;
}

std::optional<uint64_t> DiskCache::Peek(std::string_view kind, std::string_view name, uint64_t key, void* tail,
                                        size_t tailSize) const {
  std::string path;
  uint64_t size = 0, checksum = 0, tailChecksum = 0;
  const int fd = OpenEntry(kind, name, key, path, size, checksum, &tailChecksum);
  if (fd < 0) return std::nullopt;
  if (tailSize == 0) {
    close(fd);
    return size;
  }
  // The bytes handed out are checked before they are trusted: a peek that passed on a
  // damaged tail would promise what the entry's bytes do not hold.
  const size_t checked = static_cast<size_t>(std::min<uint64_t>(size, kTailChecked));
  char buf[kTailChecked];
  const bool readTail = tailSize <= checked &&
                        pread(fd, buf, checked, static_cast<off_t>(kHeader + size - checked)) == static_cast<ssize_t>(checked);
  close(fd);
  if (!readTail) return std::nullopt;
  if (Hash(std::string_view(buf, checked)) != tailChecksum) {
    Log::Warning("DiskCache: " + path + " is damaged; making it again");
    return std::nullopt;
  }
  std::memcpy(tail, buf + checked - tailSize, tailSize);
  return size;
}

std::optional<std::vector<uint8_t>> DiskCache::Load(std::string_view kind, std::string_view name, uint64_t key) const {
  std::string path;
  uint64_t size = 0, checksum = 0;
  const int fd = OpenEntry(kind, name, key, path, size, checksum, nullptr);
  if (fd < 0) return std::nullopt;
  // The bytes straight into the vector handed back.
  std::vector<uint8_t> data(static_cast<size_t>(size));
  const char* why = nullptr;
  if (ReadAll(fd, reinterpret_cast<char*>(data.data()), data.size()) != data.size()) {
    why = "is cut short";
  } else if (checksum != Hash(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()))) {
    why = "is damaged";
  }
  close(fd);
  if (why) {
    Log::Warning("DiskCache: " + path + " " + why + "; making it again");
    return std::nullopt;
  }
  return data;
}

bool DiskCache::Store(std::string_view kind, std::string_view name, uint64_t key, std::string_view bytes) const {
  if (dir_.empty() || unwritable_) return false;
  std::string folder;
  {
    // Threads storing at once would each try (and each fail) to make the folders.
    std::lock_guard<std::mutex> lock(making_);
    if (unwritable_) return false;
    folder = FolderFor(kind, true);
  }
  if (folder.empty()) return false;
  const std::string path = folder + "/" + SafeName(name);
  const std::string temp = folder + "/." + SafeName(name) + "." + std::to_string(getpid()) + "." +
                           std::to_string(gTempCounter.fetch_add(1)) + ".tmp";
  // A new file only (never one that is there already, never through a link), ours alone.
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    ReportUnwritable(std::string("cannot create a file there: ") + std::strerror(errno));
    return false;
  }
  std::string header(kMagic, 8);
  PutU64(header, key);
  PutU64(header, bytes.size());
  PutU64(header, Hash(bytes));
  PutU64(header, Hash(bytes.substr(bytes.size() - std::min(bytes.size(), kTailChecked))));
  bool ok = WriteAll(fd, header.data(), header.size()) && WriteAll(fd, bytes.data(), bytes.size());
  const int writeErrno = errno;
  ok = (close(fd) == 0) && ok;
  // rename replaces whatever is at `path` (a link too) and never writes through it. An
  // empty folder in the entry's place goes; one with something in it stays, and only that
  // entry goes without (its read said so), not the whole cache.
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  if (ok && (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST)) {
    if (rmdir(path.c_str()) == 0 && rename(temp.c_str(), path.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
  }
  const int err = ok ? errno : writeErrno;
  unlink(temp.c_str());
  ReportUnwritable(std::string("cannot write an entry: ") + std::strerror(err));
  return false;
}

}  // namespace eng
