#include "engine/store/Settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/BrowserStorage.h"
#include "engine/store/UserPaths.h"

namespace eng {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;

using Value = std::variant<int, float, std::string>;

struct Store {
  std::string path;
  std::map<std::string, Value> values;
  // What this program changed since the file was last read or written: a save applies
  // these alone over what the file holds then, so another program's changes saved in the
  // meantime stay. No value: the key was deleted.
  std::map<std::string, std::optional<Value>> changes;
  bool cleared = false;  // DeleteAll: the file's other keys go too
  bool dirty = false;
  // Set when a broken file could not be moved aside: saving would destroy it.
  bool keepOffDisk = false;
};

Store& S() {
  static Store s;
  return s;
}

// The store as Hold found it; set while held.
std::optional<Store>& HeldStore() {
  static std::optional<Store> held;
  return held;
}

std::string Errno() { return std::strerror(errno); }

// Thrown inside Load only; Open turns it into the single warning.
struct CorruptFile {
  std::string why;
};

struct Parsed {
  std::map<std::string, Value> values;
  std::vector<std::string> dropped;  // the entries that could not be read, with why
};

Parsed Parse(const std::string& text) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw CorruptFile{std::string("not valid JSON (") + e.what() + ")"};
  }
  if (!doc.is_object()) throw CorruptFile{"the top level is not an object"};
  auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer())
    throw CorruptFile{"\"version\" is missing or not an integer"};
  if (version->get<long long>() != kFormatVersion)
    throw CorruptFile{"unsupported version " + version->dump()};
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) throw CorruptFile{"\"values\" is missing or not an object"};

  // One bad entry must not cost the others: each is kept or dropped on its own.
  Parsed out;
  for (auto it = values->begin(); it != values->end(); ++it) {
    const json& v = it.value();
    auto drop = [&](const std::string& why) { out.dropped.push_back("\"" + it.key() + "\" (" + why + ")"); };
    if (!v.is_object() || v.size() != 1) {
      drop("not an object with one typed entry");
      continue;
    }
    const std::string& type = v.begin().key();
    const json& payload = v.begin().value();
    if (type == "int") {
      if (!payload.is_number_integer()) {
        drop("\"int\" holds no integer");
      } else if (payload.is_number_unsigned() ? payload.get<unsigned long long>() > INT32_MAX
                                              : payload.get<long long>() < INT32_MIN || payload.get<long long>() > INT32_MAX) {
        drop("integer out of range");
      } else {
        out.values[it.key()] = static_cast<int>(payload.get<long long>());
      }
    } else if (type == "float") {
      if (!payload.is_number()) {
        drop("\"float\" holds no number");
      } else if (const double d = payload.get<double>(); !std::isfinite(static_cast<float>(d))) {
        drop("float out of range");
      } else {
        out.values[it.key()] = static_cast<float>(d);
      }
    } else if (type == "string") {
      if (!payload.is_string()) drop("\"string\" holds no string");
      else out.values[it.key()] = payload.get<std::string>();
    } else {
      drop("unknown type \"" + type + "\"");
    }
  }
  return out;
}

std::string Serialise(const std::map<std::string, Value>& values) {
  json jv = json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) jv[key] = {{"int", *i}};
    else if (const float* f = std::get_if<float>(&value)) jv[key] = {{"float", *f}};
    else jv[key] = {{"string", std::get<std::string>(value)}};
  }
  json doc = {{"version", kFormatVersion}, {"values", std::move(jv)}};
  return doc.dump(2) + "\n";
}

// Keys and strings must survive the JSON writer, which accepts only UTF-8.
bool IsUtf8(const std::string& s) {
  try {
    (void)json(s).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A name for a backup of `path` that nothing has yet. Never throws: a folder we may not
// look into (or a name too long for it) gives the first name, and the write there fails
// with its own reason.
std::string FreeBackupName(const std::string& path) {
  const std::string base = path + ".corrupt-" + Timestamp();
  std::string backup = base;
  struct stat st {};
  for (int n = 1; n < 1000 && ::lstat(backup.c_str(), &st) == 0; ++n) backup = base + "-" + std::to_string(n);
  return backup;
}

// Moves a broken file out of the way without overwriting an earlier backup.
bool MoveAside(const std::string& path, std::string& backup, std::string& error) {
  backup = FreeBackupName(path);
  if (std::rename(path.c_str(), backup.c_str()) == 0) return true;
  error = Errno();
  return false;
}

// A kill during a save can leave our temporary file behind; nobody else will remove it.
void RemoveStaleTemps(const std::string& path) {
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".tmp-";
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Far more than any settings file of ours; a larger one is not ours to read into memory.
constexpr off_t kMaxFileBytes = 1 << 20;

// Reads the whole file; false with errno-based text in `error` when it cannot be read.
// A missing file is not an error: `missing` is set instead.
bool ReadAll(const std::string& path, std::string& text, bool& missing, std::string& error) {
  missing = false;
  // Without O_NONBLOCK a FIFO in the file's place would block the start until a writer came.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) {
      missing = true;
      return true;
    }
    error = Errno();
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return false;
  }
  if (st.st_size > kMaxFileBytes) {
    ::close(fd);
    error = "larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
      if (text.size() > static_cast<size_t>(kMaxFileBytes)) {  // it grew while we read
        ::close(fd);
        error = "larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
        return false;
      }
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = Errno();
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

// Copies a file we keep reading from, so the entries we dropped can still be recovered.
bool CopyAside(const std::string& path, const std::string& text, std::string& backup, std::string& error) {
  backup = FreeBackupName(path);
  int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Errno();
    return false;
  }
  const bool ok = WriteAll(fd, text) && ::close(fd) == 0;
  if (!ok) {
    error = Errno();
    ::unlink(backup.c_str());
  }
  return ok;
}

// The file a chain of symbolic links ends at (the path itself when it is no link). A loop
// or an overlong chain gives up and uses the path as it stands.
std::string FollowLinks(const std::string& path) {
  fs::path p(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) return path;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return path;
}

void Load() {
  Store& s = S();
  s.values.clear();
  s.changes.clear();
  s.cleared = false;
  s.dirty = false;
  s.keepOffDisk = false;
  RemoveStaleTemps(FollowLinks(s.path));

  std::string text, why;
  bool missing = false;
  if (ReadAll(s.path, text, missing, why)) {
    if (missing) return;
    try {
      Parsed parsed = Parse(text);
      s.values = std::move(parsed.values);
      if (parsed.dropped.empty()) return;
      std::string names;
      for (const std::string& d : parsed.dropped) names += (names.empty() ? "" : ", ") + d;
      std::string backup, copyError;
      const std::string kept = CopyAside(s.path, text, backup, copyError)
                                   ? "a copy of the file is in " + backup
                                   : "could not copy the file aside (" + copyError + ")";
      // The names come from the damaged file: spelled out, never echoed raw.
      Log::Warning("Settings:Open: " + s.path + ": dropped unreadable entries " + Log::Printable(names, 300) +
                   " and kept the rest; " + kept);
      s.dirty = true;  // the next save writes the clean file
      return;
    } catch (const CorruptFile& e) {
      // A parse error quotes the bytes it stopped at, which may be anything.
      why = Log::Printable(e.why, 200);
    }
  } else {
    why = "cannot read it: " + why;
  }

  std::string backup, moveError;
  if (MoveAside(s.path, backup, moveError)) {
    Log::Warning("Settings:Open: " + s.path + " is unusable (" + why + "); moved it to " + backup +
                 " and starting with defaults");
  } else {
    s.keepOffDisk = true;
    Log::Warning("Settings:Open: " + s.path + " is unusable (" + why + ") and cannot be moved aside (" +
                 moveError + "); starting with defaults and leaving the file untouched");
  }
}

void Set(const std::string& key, Value value) {
  if (!IsUtf8(key)) {
    Log::Warning("Settings:Set: ignoring a key that is not valid UTF-8");
    return;
  }
  Store& s = S();
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == value) return;  // unchanged: nothing to save
  s.changes[key] = value;
  s.values[key] = std::move(value);
  s.dirty = true;
}

template <typename T>
T Get(const std::string& key, const T& defaultValue) {
  const Store& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  const T* v = std::get_if<T>(&it->second);
  return v ? *v : defaultValue;
}

// An advisory lock on the settings folder for the length of one save; waits a little for
// another program's save to finish, then goes on without it rather than hang.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir) {
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    for (int tries = 0; tries < 200; ++tries) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      ::usleep(10000);
    }
    ::close(fd_);
    fd_ = -1;
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

// What a save writes: the file as it is now (another program may have saved since it was
// read), with this program's changes applied. A file that cannot be read now gives way to
// this program's values, as before.
std::map<std::string, Value> Merged(const Store& s, const std::string& path) {
  std::string text, why;
  bool missing = false;
  std::map<std::string, Value> base;
  if (!ReadAll(path, text, missing, why)) return s.values;
  if (!missing) {
    try {
      base = Parse(text).values;
    } catch (const CorruptFile&) {
      return s.values;
    }
  }
  if (s.cleared) base.clear();
  for (const auto& [key, change] : s.changes) {
    if (change) base[key] = *change;
    else base.erase(key);
  }
  return base;
}

}  // namespace

void Settings::Open(const std::string& path) {
  Store& s = S();
  s.path = path;
  Load();
}

const std::string& Settings::Path() { return S().path; }

bool Settings::HasKey(const std::string& key) { return S().values.count(key) != 0; }

int Settings::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
float Settings::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}

void Settings::SetInt(const std::string& key, int value) { Set(key, value); }

void Settings::SetFloat(const std::string& key, float value) {
  // JSON has no NaN or infinity; storing one would make the next file unreadable.
  if (!std::isfinite(value)) {
    Log::Warning("Settings:SetFloat: ignoring a non-finite value for \"" + key + "\"");
    return;
  }
  Set(key, value);
}

void Settings::SetString(const std::string& key, const std::string& value) {
  if (!IsUtf8(value)) {
    Log::Warning("Settings:SetString: ignoring a value for \"" + key + "\" that is not valid UTF-8");
    return;
  }
  Set(key, value);
}

void Settings::DeleteKey(const std::string& key) {
  Store& s = S();
  if (s.values.erase(key)) {
    s.changes[key] = std::nullopt;
    s.dirty = true;
  }
}

void Settings::DeleteAll() {
  Store& s = S();
  if (s.values.empty()) return;
  s.values.clear();
  s.changes.clear();
  s.cleared = true;
  s.dirty = true;
}

bool Settings::IsDirty() { return S().dirty; }

void Settings::Hold() {
  if (!HeldStore()) HeldStore() = S();
}

void Settings::Release() {
  if (!HeldStore()) return;
  S() = std::move(*HeldStore());
  HeldStore().reset();
}

bool Settings::Held() { return HeldStore().has_value(); }

bool Settings::Save() {
  Store& s = S();
  if (!s.dirty || HeldStore()) return true;
  if (s.path.empty()) {
    Log::Warning("Settings:Save: no settings file has been opened; the values stay in memory");
    return false;
  }
  if (s.keepOffDisk) {
    Log::Warning("Settings:Save: not overwriting " + s.path + ", which could not be moved aside; the values stay in memory");
    return false;
  }

  // A settings file that is a link (to a dotfiles folder, say) is written through to its
  // target; replacing the link itself would leave the target stale.
  const std::string realPath = FollowLinks(s.path);
  const fs::path target(realPath);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!UserPaths::EnsureDir(dir.string())) {
    Log::Warning("Settings:Save: cannot create the directory of " + s.path + "; the values stay in memory");
    return false;
  }

  // Another program on the same profile may have saved since this one read the file: the
  // folder is locked for the read-merge-write (briefly: the other holds it no longer), the
  // file read again, and only this program's changes applied over it.
  FolderLock lock(dir.string());
  std::map<std::string, Value> merged = Merged(s, realPath);

  // Write a sibling temporary, make it durable, then rename it over the target: at every
  // instant the target is either the old complete file or the new one.
  std::string temp = realPath + ".tmp-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    Log::Warning("Settings:Save: cannot create a temporary file next to " + s.path + ": " + Errno());
    return false;
  }
  auto fail = [&](const std::string& what) {
    const std::string why = Errno();
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    Log::Warning("Settings:Save: cannot " + what + " " + s.path + ": " + why + "; the values stay in memory");
    return false;
  };
  if (!WriteAll(fd, Serialise(merged))) return fail("write");
  if (::fsync(fd) != 0) return fail("flush");
  if (::close(fd) != 0) {
    fd = -1;
    return fail("close");
  }
  fd = -1;
  if (std::rename(temp.c_str(), realPath.c_str()) != 0) return fail("replace");

  // The rename itself must reach the disk too, or a power cut could bring back the old name.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  s.values = std::move(merged);  // another program's keys show here too from now on
  s.changes.clear();
  s.cleared = false;
  s.dirty = false;
  BrowserStorage::Flush();
  return true;
}

}  // namespace eng
