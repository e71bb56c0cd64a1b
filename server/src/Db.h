#pragma once
#include <libpq-fe.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

// A failed statement or a lost connection. `sqlState` is PostgreSQL's five-character code
// ("23505" for a unique violation); empty when the connection itself failed.
class DbError : public std::runtime_error {
 public:
  DbError(const std::string& what, std::string state) : std::runtime_error(what), sqlState(std::move(state)) {}
  std::string sqlState;
  bool IsUniqueViolation() const { return sqlState == "23505"; }
  bool IsConnectionLost() const { return sqlState.empty() || sqlState.starts_with("08"); }
};

// One bound parameter. Values never enter the statement's text: libpq sends them apart.
struct Param {
  std::optional<std::string> value;  // nullopt is SQL NULL
  bool binary = false;               // bytea sent as raw bytes
  Param() = default;
  Param(std::nullopt_t) {}
  Param(const char* s) : value(s) {}
  Param(std::string s) : value(std::move(s)) {}
  Param(std::string_view s) : value(std::string(s)) {}
  Param(int64_t v) : value(std::to_string(v)) {}
  Param(int v) : value(std::to_string(v)) {}
  Param(double v);
  static Param Bytes(std::string_view raw) {
    Param p{std::string(raw)};
    p.binary = true;
    return p;
  }
};

class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  Result& operator=(Result&& o) noexcept;
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { if (r_) PQclear(r_); }

  int Rows() const { return PQntuples(r_); }
  bool IsNull(int row, int col) const { return PQgetisnull(r_, row, col); }
  std::string Text(int row, int col) const;
  std::optional<std::string> MaybeText(int row, int col) const;
  int64_t Int(int row, int col) const;
  double Real(int row, int col) const;
  bool Bool(int row, int col) const;
  // A bytea column fetched in binary form (Db::ExecBinary).
  std::string Bytes(int row, int col) const;
  int64_t Affected() const;

 private:
  PGresult* r_;
};

// One connection. Not shared between threads: each thread keeps its own.
class Db {
 public:
  explicit Db(const std::string& conninfo);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  Result Exec(std::string_view sql, const std::vector<Param>& params = {});
  // The same with every result column in binary (for bytea reads).
  Result ExecBinary(std::string_view sql, const std::vector<Param>& params = {});
  void Run(std::string_view sql) { Exec(sql); }
  // Several statements without parameters (migrations).
  void RunScript(const std::string& sql);
  bool Healthy() const { return PQstatus(c_) == CONNECTION_OK; }
  PGconn* Raw() { return c_; }

 private:
  Result ExecFormat(std::string_view sql, const std::vector<Param>& params, int resultFormat);
  PGconn* c_ = nullptr;
};

// BEGIN ... COMMIT; rolls back when left without Commit (an exception on the way).
class Tx {
 public:
  explicit Tx(Db& db, const char* begin = "BEGIN") : db_(db) { db_.Run(begin); }
  ~Tx();
  void Commit() { db_.Run("COMMIT"); done_ = true; }

 private:
  Db& db_;
  bool done_ = false;
};

}  // namespace svc
