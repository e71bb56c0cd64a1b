#include "Db.h"

#include <cstring>
#include <sstream>

namespace svc {

Param::Param(double v) {
  std::ostringstream o;
  o.imbue(std::locale::classic());
  o.precision(17);
  o << v;
  value = o.str();
}

Result& Result::operator=(Result&& o) noexcept {
  if (this != &o) {
    if (r_) PQclear(r_);
    r_ = o.r_;
    o.r_ = nullptr;
  }
  return *this;
}

std::string Result::Text(int row, int col) const {
  return std::string(PQgetvalue(r_, row, col), PQgetlength(r_, row, col));
}

std::optional<std::string> Result::MaybeText(int row, int col) const {
  if (IsNull(row, col)) return std::nullopt;
  return Text(row, col);
}

int64_t Result::Int(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }
double Result::Real(int row, int col) const { return std::stod(PQgetvalue(r_, row, col)); }
bool Result::Bool(int row, int col) const { return PQgetvalue(r_, row, col)[0] == 't'; }
std::string Result::Bytes(int row, int col) const { return Text(row, col); }

int64_t Result::Affected() const {
  const char* n = PQcmdTuples(r_);
  return n && *n ? std::stoll(n) : 0;
}

Db::Db(const std::string& conninfo) {
  c_ = PQconnectdb(conninfo.c_str());
  if (PQstatus(c_) != CONNECTION_OK) {
    std::string msg = PQerrorMessage(c_);
    PQfinish(c_);
    c_ = nullptr;
    while (!msg.empty() && msg.back() == '\n') msg.pop_back();
    throw DbError("cannot connect to the database: " + msg, "");
  }
}

Db::~Db() {
  if (c_) PQfinish(c_);
}

Result Db::Exec(std::string_view sql, const std::vector<Param>& params) { return ExecFormat(sql, params, 0); }
Result Db::ExecBinary(std::string_view sql, const std::vector<Param>& params) { return ExecFormat(sql, params, 1); }

Result Db::ExecFormat(std::string_view sql, const std::vector<Param>& params, int resultFormat) {
  std::vector<const char*> values(params.size());
  std::vector<int> lengths(params.size()), formats(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    values[i] = params[i].value ? params[i].value->data() : nullptr;
    lengths[i] = params[i].value ? static_cast<int>(params[i].value->size()) : 0;
    formats[i] = params[i].binary ? 1 : 0;
  }
  std::string text(sql);
  PGresult* r = PQexecParams(c_, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                             lengths.data(), formats.data(), resultFormat);
  ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return Result(r);
  std::string state, msg;
  if (r) {
    const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    if (s) state = s;
    msg = PQresultErrorMessage(r);
    PQclear(r);
  }
  if (msg.empty()) msg = PQerrorMessage(c_);
  while (!msg.empty() && msg.back() == '\n') msg.pop_back();
  if (PQstatus(c_) != CONNECTION_OK) state.clear();
  throw DbError(msg, state);
}

void Db::RunScript(const std::string& sql) {
  PGresult* r = PQexec(c_, sql.c_str());
  ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
    PQclear(r);
    return;
  }
  std::string state, msg = r ? PQresultErrorMessage(r) : PQerrorMessage(c_);
  if (r) {
    if (const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE)) state = s;
    PQclear(r);
  }
  while (!msg.empty() && msg.back() == '\n') msg.pop_back();
  throw DbError(msg, state);
}

Tx::~Tx() {
  if (!done_) {
    try {
      db_.Run("ROLLBACK");
    } catch (...) {
      // The connection is gone; the server rolled back on its side.
    }
  }
}

}  // namespace svc
