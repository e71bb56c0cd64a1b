#include "engine/services/Outbox.h"

#include <sqlite3.h>

#include "engine/platform/sqlite/SqliteStmt.h"

namespace eng {

using Stmt = SqliteStmt;

Outbox::~Outbox() {
  if (db_) sqlite3_close(db_);
}

bool Outbox::IsOpen() const { return db_ != nullptr; }

bool Outbox::Failed() {
  lastError_ = db_ ? sqlite3_errmsg(db_) : "the outbox is not open";
  return false;
}

bool Outbox::Open(const std::string& path) {
  if (db_) return true;
  lastError_.clear();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    Failed();
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // The local service's own connection writes the same file now and then.
  sqlite3_busy_timeout(db_, 2000);
  const char* sql =
      "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
      "body TEXT NOT NULL, made INTEGER NOT NULL)";
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    lastError_ = error ? error : "the outbox table cannot be made";
    sqlite3_free(error);
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

int64_t Outbox::Add(const std::string& kind, const std::string& body, int64_t made) {
  if (!db_) return Failed(), 0;
  Stmt s(db_, "INSERT INTO outbox (kind, body, made) VALUES (?, ?, ?)");
  s.Bind(1, kind).Bind(2, body).Bind(3, made);
  if (s.Step() != SQLITE_DONE) return Failed(), 0;
  lastError_.clear();
  return sqlite3_last_insert_rowid(db_);
}

std::vector<Outbox::Item> Outbox::Items() {
  std::vector<Item> items;
  if (!db_) return Failed(), items;
  Stmt s(db_, "SELECT id, kind, body, made FROM outbox ORDER BY id");
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) items.push_back({s.Int(0), s.Text(1), s.Text(2), s.Int(3)});
  if (rc != SQLITE_DONE) Failed();
  else lastError_.clear();
  return items;
}

bool Outbox::Remove(int64_t id) {
  if (!db_) return Failed();
  Stmt s(db_, "DELETE FROM outbox WHERE id = ?");
  s.Bind(1, id);
  if (s.Step() != SQLITE_DONE) return Failed();
  lastError_.clear();
  return true;
}

}  // namespace eng
