#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

// What an online games service has yet to send, kept in a table of the local games
// database so that nothing made offline is lost when the program ends: each item is the
// request's JSON body, sent in the order made and removed only once the server has it.
// Used on one thread only (the service's network thread). The browser build has no SQLite:
// there it is a JSON file of its own beside the games records, kept in the browser's storage.
class Outbox {
 public:
  struct Item {
    int64_t id = 0;
    std::string kind;  // "score" or "achievements"
    std::string body;  // the JSON the server is sent
    int64_t made = 0;  // seconds since the epoch
  };

  Outbox() = default;
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // Opens the table in the database at `path`, making it as needed. False when the file
  // cannot be opened or written (lastError says why); asked again on the next use.
  bool Open(const std::string& path);
  bool IsOpen() const;
  const std::string& lastError() const { return lastError_; }

  // The new item's id, 0 when it could not be kept.
  int64_t Add(const std::string& kind, const std::string& body, int64_t made);
  std::vector<Item> Items();
  bool Remove(int64_t id);

 private:
  bool Failed();
#ifdef TUFTON_WEB
  bool Save();
  std::string file_;
  std::vector<Item> items_;
  int64_t next_ = 1;
  bool open_ = false;
#else
  sqlite3* db_ = nullptr;
#endif
  std::string lastError_;
};

}  // namespace eng
