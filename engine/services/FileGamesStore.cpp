#include "engine/services/FileGamesStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/store/BrowserStorage.h"
#include "engine/services/StoreFile.h"
#include "engine/store/UserPaths.h"

namespace eng {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Thrown inside Parse only: the file is not a store this program can read.
struct Unreadable {
  // Goes into the message that Load passes back to its caller.
  std::string why;
};
// Thrown inside Parse only: a later version of the game wrote it; it is not ours to touch.
struct TooNew {
  int64_t version;
};

// Looks up a required member and checks its type through the given json predicate, so the get
// calls that follow meet the expected kind of value. The reference points into the object and
// lasts no longer than it does.
const json& Field(const json& object, const char* key, bool (json::*is)() const noexcept, const char* what) {
  auto it = object.find(key);
  if (it == object.end() || !((*it).*is)()) throw Unreadable{std::string("\"") + key + "\" is missing or not " + what};
  return *it;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const std::vector<uint8_t>& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    const uint32_t n = (uint32_t{in[i]} << 16) | (i + 1 < in.size() ? uint32_t{in[i + 1]} << 8 : 0) |
                       (i + 2 < in.size() ? uint32_t{in[i + 2]} : 0);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < in.size() ? kBase64[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

std::vector<uint8_t> FromBase64(const std::string& in) {
  std::vector<uint8_t> out;
  uint32_t n = 0;
  int bits = 0;
  for (char c : in) {
    if (c == '=') break;
    const char* at = std::strchr(kBase64, c);
    if (!at || c == 0) throw Unreadable{"a kept replay is not base64"};
    n = (n << 6) | static_cast<uint32_t>(at - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(n >> bits));
    }
  }
  return out;
}

FileGamesStore::Records Parse(const std::string& text) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw Unreadable{std::string("not valid JSON (") + e.what() + ")"};
  }
  if (!doc.is_object()) throw Unreadable{"the top level is not an object"};
  const int64_t version = Field(doc, "version", &json::is_number_integer, "an integer").get<int64_t>();
  if (version > FileGamesStore::cFormatVersion) throw TooNew{version};
  if (version < 1) throw Unreadable{"format version " + std::to_string(version) + " is not one of ours"};
  FileGamesStore::Records r;
  if (auto name = doc.find("localName"); name != doc.end()) {
    if (!name->is_string()) throw Unreadable{"\"localName\" is not a string"};
    r.localName = name->get<std::string>();
  }
  for (auto& [board, rows] : Field(doc, "boards", &json::is_object, "an object").items()) {
    if (!rows.is_array()) throw Unreadable{"board \"" + board + "\" is not a list"};
    auto& kept = r.boards[board];
    for (const json& row : rows) {
      if (!row.is_object()) throw Unreadable{"a row of board \"" + board + "\" is not an object"};
      FileGamesStore::Best b;
      b.score = Field(row, "score", &json::is_number_integer, "an integer").get<int64_t>();
      b.submittedAt = Field(row, "submittedAt", &json::is_number_integer, "an integer").get<int64_t>();
      const std::string player = Field(row, "player", &json::is_string, "a string").get<std::string>();
      if (!kept.emplace(player, b).second) throw Unreadable{"board \"" + board + "\" lists \"" + player + "\" twice"};
    }
  }
  for (const json& a : Field(doc, "achievements", &json::is_array, "a list")) {
    if (!a.is_object()) throw Unreadable{"an achievement is not an object"};
    AchievementRecord rec;
    rec.id = Field(a, "id", &json::is_string, "a string").get<std::string>();
    rec.percentCompleted = Field(a, "percent", &json::is_number, "a number").get<double>();
    rec.completed = Field(a, "completed", &json::is_boolean, "true or false").get<bool>();
    rec.unlockedAt = Field(a, "unlockedAt", &json::is_number_integer, "an integer").get<int64_t>();
    if (!(rec.percentCompleted >= 0 && rec.percentCompleted <= 100))
      throw Unreadable{"achievement \"" + rec.id + "\" has progress out of 0..100"};
    if (!r.achievements.emplace(rec.id, rec).second) throw Unreadable{"achievement \"" + rec.id + "\" is listed twice"};
  }
  if (auto replays = doc.find("replays"); replays != doc.end()) {
    if (!replays->is_object()) throw Unreadable{"\"replays\" is not an object"};
    for (auto& [board, kinds] : replays->items()) {
      if (!kinds.is_object()) throw Unreadable{"the replays of board \"" + board + "\" are not an object"};
      for (auto& [kind, kept] : kinds.items()) {
        if ((kind != "last" && kind != "best") || !kept.is_object()) throw Unreadable{"a kept replay of \"" + board + "\" is not one"};
        FileGamesStore::Records::Kept k;
        k.score = Field(kept, "score", &json::is_number_integer, "an integer").get<int64_t>();
        k.keptAt = Field(kept, "keptAt", &json::is_number_integer, "an integer").get<int64_t>();
        k.data = FromBase64(Field(kept, "data", &json::is_string, "a string").get<std::string>());
        r.replays[board][kind] = std::move(k);
      }
    }
  }
  return r;
}

// Throws json::type_error for text that is not UTF-8 (JSON holds nothing else).
std::string Serialise(const FileGamesStore::Records& r) {
  json doc = {{"version", FileGamesStore::cFormatVersion}, {"boards", json::object()}, {"achievements", json::array()}};
  if (r.localName) doc["localName"] = *r.localName;
  for (const auto& [board, rows] : r.boards) {
    json list = json::array();
    for (const auto& [player, best] : rows)
      list.push_back({{"player", player}, {"score", best.score}, {"submittedAt", best.submittedAt}});
    doc["boards"][board] = std::move(list);
  }
  for (const auto& [id, a] : r.achievements)
    doc["achievements"].push_back(
        {{"id", id}, {"percent", a.percentCompleted}, {"completed", a.completed}, {"unlockedAt", a.unlockedAt}});
  for (const auto& [board, kinds] : r.replays)
    for (const auto& [kind, kept] : kinds)
      doc["replays"][board][kind] = {{"score", kept.score}, {"keptAt", kept.keptAt}, {"data", ToBase64(kept.data)}};
  return doc.dump(1) + "\n";
}

// A sibling temporary, synced, renamed over the target, the folder synced: at every
// instant the target is the old complete file or the new one.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& why) {
  // The temporary sits in the target's own folder because rename can only replace a file
  // atomically within one file system. mkostemp fills in the six X's.
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot create a temporary file: ") + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  // write may take only part of the text, so the loop goes on from done. A call interrupted by a
  // signal is tried again; another error ends the loop with done short of the full size.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = done == text.size() && ::fsync(fd) == 0;
  // Saved here because close may overwrite errno before the message is made.
  const int err = errno;
  // The order of the tests matters: close runs in every case, so the descriptor is not leaked, and
  // rename is reached only after a full write, a sync and a clean close. On failure the target is
  // still the old file.
  if (::close(fd) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    why = std::strerror(written ? errno : err);
    ::unlink(temp.c_str());
    return false;
  }
  const fs::path dir = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
  // Syncing the folder makes the rename itself last through a power cut. It is a best effort: the
  // new file is already in place, so a failure here is not reported.
  if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

// A writer killed between making its temporary and renaming it leaves the temporary behind.
void RemoveStaleTemps(const std::string& path) {
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Six is the length of the suffix mkostemp makes. For games.json the prefix has 15 characters,
    // so only names of 21 characters that begin with it are removed.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) fs::remove(it->path(), ec);
  }
}

// The board's order: best score first, then the earlier submission, then the name.
bool Ahead(const std::pair<const std::string, FileGamesStore::Best>& a,
           const std::pair<const std::string, FileGamesStore::Best>& b) {
  // Names are unique within a board, so no two rows tie. Of two rows with 90 points, one sent at
  // time 3 and one at time 5, the first is ahead.
  if (a.second.score != b.second.score) return a.second.score > b.second.score;
  if (a.second.submittedAt != b.second.submittedAt) return a.second.submittedAt < b.second.submittedAt;
  return a.first < b.first;
}

}  // namespace

// Forgets the records in memory but leaves the file, path_ and movedAside_ as they are.
void FileGamesStore::Close() {
  open_ = false;
  records_ = {};
}

bool FileGamesStore::Load(std::string& why, bool& unusableFile) {
  unusableFile = false;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path_, ec))) {
    // Made now, so that a folder closed to us shows at sign-in, not at the first score.
    Records empty;
    if (!WriteAtomically(path_, Serialise(empty), why)) return false;
    records_ = std::move(empty);
    return true;
  }
  // Not a file at all (a folder, a link, a FIFO that would hold the read): set aside, as
  // is a file we may not read and write.
  if (const std::string what = NotAFile(path_); !what.empty()) {
    why = "it is " + what + ", not a games store";
    unusableFile = true;
    return false;
  }
  if (::access(path_.c_str(), R_OK | W_OK) != 0) {
    why = std::strerror(errno);
    unusableFile = true;
    return false;
  }
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  if (!fs::is_regular_file(path_, ec) || !(text << in.rdbuf())) {
    why = "not a readable file";
    unusableFile = true;
    return false;
  }
  try {
    records_ = Parse(text.str());
  } catch (const Unreadable& u) {
    why = u.why;
    unusableFile = true;
    return false;
  } catch (const TooNew& t) {
    why = "it was written by a newer version of the game (format " + std::to_string(t.version) + "; this one reads up to " +
          std::to_string(FileGamesStore::cFormatVersion) + "), so it is left as it is";
    openRefused_ = true;
    return false;
  }
  return true;
}

bool FileGamesStore::Open(const std::string& path) {
  Close();
  path_ = path;
  const auto load = [this](std::string& why, bool& unusable) {
    RemoveStaleTemps(path_);
    return Load(why, unusable);
  };
  lastError_.clear();
  openRefused_ = false;
  if (!OpenStoreFile(path, load, {}, movedAside_, lastError_)) return false;
  // A store made anew in place of an unreadable one is kept at once.
  if (!movedAside_.empty()) BrowserStorage::Flush();
  return open_ = true;
}

bool FileGamesStore::OpenForReading(const std::string& path) {
  Close();
  path_ = path;
  lastError_.clear();
  openRefused_ = false;
  if (const std::string what = NotAFile(path); !what.empty()) {
    lastError_ = "it is " + what + ", not a games store";
    return false;
  }
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) {
    lastError_ = "it cannot be read";
    return false;
  }
  try {
    records_ = Parse(text.str());
  } catch (const Unreadable& u) {
    lastError_ = u.why;
    return false;
  } catch (const TooNew& t) {
    lastError_ = "it was written by a newer version of the game (format " + std::to_string(t.version) + ")";
    openRefused_ = true;
    return false;
  }
  return open_ = true;
}

bool FileGamesStore::Commit(Records next) {
  lastError_.clear();
  std::string text, why;
  try {
    text = Serialise(next);
  } catch (const json::type_error&) {
    lastError_ = "a name or id is not UTF-8 text";
    return false;
  }
  if (!WriteAtomically(path_, text, why)) {
    // The caller says so (once, however often it tries again).
    lastError_ = "cannot write " + path_ + ": " + why;
    return false;
  }
  records_ = std::move(next);
  BrowserStorage::Flush();
  return true;
}



std::optional<std::string> FileGamesStore::LocalName() {
  lastError_.clear();
  return open_ ? records_.localName : std::nullopt;
}

bool FileGamesStore::SetLocalName(const std::string& name) {
  lastError_.clear();
  if (!open_) return false;
  Records next = records_;
  next.localName = name;
  return Commit(std::move(next));
}

bool FileGamesStore::SubmitScore(const std::string& board, const std::string& player, int64_t score, int64_t when) {
  lastError_.clear();
  if (!open_) return false;
  auto rows = records_.boards.find(board);
  if (rows != records_.boards.end())
    if (auto kept = rows->second.find(player); kept != rows->second.end() && kept->second.score >= score) return true;
  Records next = records_;
  next.boards[board][player] = Best{score, when};
  return Commit(std::move(next));
}

std::vector<LeaderboardEntry> FileGamesStore::Top(const std::string& board, int count) {
  lastError_.clear();
  std::vector<LeaderboardEntry> out;
  auto rows = records_.boards.find(board);
  if (!open_ || rows == records_.boards.end() || count <= 0) return out;
  std::vector<const std::pair<const std::string, Best>*> order;
  for (const auto& row : rows->second) order.push_back(&row);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return Ahead(*a, *b); });
  for (const auto* row : order) {
    if (static_cast<int>(out.size()) == count) break;
    LeaderboardEntry e;
    e.rank = static_cast<int>(out.size()) + 1;
    e.playerName = row->first;
    e.score = row->second.score;
    e.submittedAt = row->second.submittedAt;
    out.push_back(e);
  }
  return out;
}

std::optional<LeaderboardEntry> FileGamesStore::EntryOf(const std::string& board, const std::string& player) {
  lastError_.clear();
  auto rows = records_.boards.find(board);
  if (!open_ || rows == records_.boards.end()) return std::nullopt;
  auto me = rows->second.find(player);
  if (me == rows->second.end()) return std::nullopt;
  LeaderboardEntry e;
  e.playerName = player;
  e.score = me->second.score;
  e.submittedAt = me->second.submittedAt;
  e.rank = 1;
  for (const auto& other : rows->second) e.rank += Ahead(other, *me);
  return e;
}

int64_t FileGamesStore::RowCount(const std::string& board) {
  auto rows = records_.boards.find(board);
  return open_ && rows != records_.boards.end() ? static_cast<int64_t>(rows->second.size()) : 0;
}

bool FileGamesStore::ReportProgress(const std::string& id, double percent, int64_t when) {
  lastError_.clear();
  if (!open_) return false;
  if (!(percent >= 0)) percent = 0;  // NaN too
  if (percent > 100) percent = 100;
  Records next = records_;
  auto [it, added] = next.achievements.try_emplace(id);
  AchievementRecord& a = it->second;
  if (added) a.id = id;
  const bool wasCompleted = a.completed;
  a.percentCompleted = std::max(a.percentCompleted, percent);
  a.completed = wasCompleted || percent >= 100;
  if (!wasCompleted) a.unlockedAt = percent >= 100 ? when : 0;
  if (!added && a.percentCompleted == records_.achievements.at(id).percentCompleted && a.completed == wasCompleted &&
      a.unlockedAt == records_.achievements.at(id).unlockedAt)
    return true;  // nothing new to write
  return Commit(std::move(next));
}

bool FileGamesStore::KeepReplay(const std::string& board, int64_t score, const std::vector<uint8_t>& data, int64_t when) {
  if (!open_) return false;
  Records next = records_;
  auto& kinds = next.replays[board];
  kinds["last"] = {score, when, data};
  if (auto best = kinds.find("best"); best == kinds.end() || score > best->second.score) kinds["best"] = {score, when, data};
  return Commit(std::move(next));
}

std::optional<std::vector<uint8_t>> FileGamesStore::KeptReplay(const std::string& board, const std::string& kind) {
  lastError_.clear();
  if (!open_) return std::nullopt;
  auto b = records_.replays.find(board);
  if (b == records_.replays.end()) return std::nullopt;
  auto k = b->second.find(kind);
  if (k == b->second.end()) return std::nullopt;
  return k->second.data;
}

std::vector<AchievementRecord> FileGamesStore::Achievements() {
  lastError_.clear();
  std::vector<AchievementRecord> out;
  if (!open_) return out;
  for (const auto& [id, a] : records_.achievements) out.push_back(a);
  return out;
}

}  // namespace eng
