#include "Api.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "Crypto.h"
#include "Db.h"
#include "RankIndex.h"
#include "Redis.h"
#include "Store.h"
#include "Text.h"

namespace svc {

using nlohmann::json;

namespace {

constexpr int64_t cMaxScore = 1'000'000'000'000;
constexpr int64_t cMaxRound = 100'000;
constexpr int64_t cMaxKills = 100'000'000;

// A request's fault: answered with its status and reason, nothing changed.
struct Reject {
  int status;
  std::string reason;
  int64_t retryAfter = 0;
};

Response Json(int status, const json& j) {
  Response r;
  r.status = status;
  r.body = j.dump(-1, ' ', false, json::error_handler_t::replace);
  return r;
}

Response Error(int status, const std::string& reason) { return Json(status, {{"error", reason}}); }

std::string PercentDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      auto v = FromHex(s.substr(i + 1, 2));
      if (!v) throw Reject{400, "bad percent-encoding in the query"};
      out += *v;
      i += 2;
    } else if (s[i] == '%') {
      throw Reject{400, "bad percent-encoding in the query"};
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

std::vector<std::string> SplitPath(std::string_view p) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < p.size()) {
    if (p[i] == '/') { ++i; continue; }
    size_t e = p.find('/', i);
    if (e == std::string_view::npos) e = p.size();
    parts.emplace_back(p.substr(i, e - i));
    i = e;
  }
  return parts;
}

// A strict decimal in [lo, hi].
int64_t ParseInt(const std::string& s, int64_t lo, int64_t hi, const std::string& what) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
    throw Reject{400, what + " must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi)};
  return v;
}

int64_t ParseId(const std::string& s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 1) return 0;
  return v;
}

// The body as an object whose fields are all among `allowed`.
json ParseBody(const std::string& body, std::initializer_list<const char*> allowed) {
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) throw Reject{400, "the body is not valid JSON"};
  if (!j.is_object()) throw Reject{400, "the body must be a JSON object"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) throw Reject{400, "unknown field \"" + it.key().substr(0, 40) + "\""};
  }
  return j;
}

const json& Field(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) throw Reject{400, std::string("missing field \"") + name + "\""};
  return *it;
}

std::string StringField(const json& j, const char* name) {
  const json& v = Field(j, name);
  if (!v.is_string()) throw Reject{400, std::string(name) + " must be a string"};
  return v.get<std::string>();
}

int64_t IntField(const json& j, const char* name, int64_t lo, int64_t hi) {
  const json& v = Field(j, name);
  std::string range = " must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(hi) || static_cast<int64_t>(u) < lo) throw Reject{400, std::string(name) + range};
    return static_cast<int64_t>(u);
  }
  if (!v.is_number_integer()) throw Reject{400, std::string(name) + range};
  int64_t i = v.get<int64_t>();
  if (i < lo || i > hi) throw Reject{400, std::string(name) + range};
  return i;
}

std::string PlayerId(int64_t id) { return std::to_string(id); }

}  // namespace

struct Api::Conn {
  std::unique_ptr<Db> db;
  std::unique_ptr<Redis> redis;
};

struct Api::Call {
  const Request& req;
  Conn& conn;
  std::string path;
  std::map<std::string, std::string> query;
  std::optional<Player> player;
  std::string tokenHash;

  Store store() { return Store(*conn.db); }
  std::unique_ptr<RankIndex> ranks() {
    if (conn.redis) return std::make_unique<RedisRankIndex>(*conn.redis);
    return std::make_unique<PgRankIndex>(*conn.db);
  }
  // Query parameters: only those the route names.
  void AllowQuery(std::initializer_list<const char*> names) {
    for (const auto& [k, v] : query) {
      bool ok = false;
      for (const char* n : names) ok = ok || k == n;
      if (!ok) throw Reject{400, "unknown query parameter \"" + k.substr(0, 40) + "\""};
    }
  }
  std::optional<std::string> Q(const char* k) {
    auto it = query.find(k);
    if (it == query.end()) return std::nullopt;
    return it->second;
  }
};

Api::Api(ApiConfig config) : cfg_(std::move(config)) {}
Api::~Api() = default;

std::unique_ptr<Api::Conn> Api::Borrow() {
  {
    std::lock_guard lock(poolMutex_);
    if (!pool_.empty()) {
      auto c = std::move(pool_.back());
      pool_.pop_back();
      return c;
    }
  }
  auto c = std::make_unique<Conn>();
  c->db = std::make_unique<Db>(cfg_.conninfo);
  if (!cfg_.redisHost.empty()) c->redis = std::make_unique<Redis>(cfg_.redisHost, cfg_.redisPort);
  return c;
}

void Api::Return(std::unique_ptr<Conn> c) {
  std::lock_guard lock(poolMutex_);
  pool_.push_back(std::move(c));
}

size_t Api::BodyLimit(const std::string& method, const std::string& target) {
  std::string path = target.substr(0, target.find('?'));
  return method == "POST" && (path == "/v1/scores" || path == "/v1/scores/") ? cMaxSubmissionBody : cMaxBody;
}

Response Api::Handle(const Request& req) {
  Response res;
  int64_t retry = 0;
  bool preflight = req.method == "OPTIONS";
  if (!preflight && !limiter_.Allow("a:" + req.remote, cfg_.perAddressPerMinute, retry)) {
    res = Error(429, "too many requests from this address");
    res.headers.emplace_back("Retry-After", std::to_string(retry));
  } else if (preflight) {
    res.status = 204;
    res.contentType.clear();
    res.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE");
    res.headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
    res.headers.emplace_back("Access-Control-Max-Age", "600");
  } else {
    // A connection that failed stays out of the pool; the next call makes a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::unique_ptr<Conn> conn;
      try {
        conn = Borrow();
      } catch (const std::exception&) {
        res = Error(503, "the database is not reachable");
        break;
      }
      bool broken = false;
      try {
        Call call{req, *conn, {}, {}, {}, {}};
        res = Route(call);
      } catch (const Reject& r) {
        res = Error(r.status, r.reason);
        if (r.retryAfter) res.headers.emplace_back("Retry-After", std::to_string(r.retryAfter));
      } catch (const DbError& e) {
        broken = e.IsConnectionLost();
        res = Error(503, "the database is not reachable");
        if (!broken) res = Error(500, "the server failed to answer");
      } catch (const RedisError&) {
        broken = true;
        res = Error(503, "the rank index is not reachable");
      } catch (const std::exception&) {
        res = Error(500, "the server failed to answer");
      }
      if (!broken) {
        Return(std::move(conn));
        break;
      }
    }
  }
  for (const std::string& o : cfg_.corsOrigins) {
    if (!req.origin.empty() && req.origin == o) {
      res.headers.emplace_back("Access-Control-Allow-Origin", o);
      res.headers.emplace_back("Vary", "Origin");
      break;
    }
  }
  return res;
}

std::optional<Api::CachedSession> Api::CachedToken(const std::string& tokenHash) {
  using namespace std::chrono;
  std::lock_guard lock(sessionMutex_);
  auto it = sessions_.find(tokenHash);
  if (it == sessions_.end()) return std::nullopt;
  int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  if (steady_clock::now() - it->second.lookedUp > cfg_.sessionCache || now >= it->second.expiresAt) {
    sessions_.erase(it);
    return std::nullopt;
  }
  return it->second;
}

void Api::CacheToken(const std::string& tokenHash, CachedSession s) {
  if (cfg_.sessionCache.count() <= 0) return;
  s.lookedUp = std::chrono::steady_clock::now();
  std::lock_guard lock(sessionMutex_);
  if (sessions_.size() >= 200000) sessions_.clear();  // bounded; the next lookups refill it
  sessions_[tokenHash] = std::move(s);
}

void Api::ForgetToken(const std::string& tokenHash) {
  std::lock_guard lock(sessionMutex_);
  sessions_.erase(tokenHash);
}

bool Api::Authenticate(Call& c, Response& fail, bool required) {
  const std::string& h = c.req.authorization;
  if (h.empty()) {
    if (required) fail = Error(401, "sign in first: no Authorization header");
    return false;
  }
  if (h.size() != 7 + 64 || h.compare(0, 7, "Bearer ") != 0) {
    fail = Error(401, "the Authorization header must be \"Bearer <token>\"");
    return false;
  }
  auto raw = FromHex(std::string_view(h).substr(7));
  if (!raw) {
    fail = Error(401, "the token is not valid");
    return false;
  }
  c.tokenHash = Sha256(*raw);
  if (auto cached = CachedToken(c.tokenHash)) {
    c.player = Player{cached->player, cached->name};
  } else {
    int64_t expires = 0;
    c.player = c.store().PlayerOfToken(c.tokenHash, &expires);
    if (c.player) CacheToken(c.tokenHash, {c.player->id, c.player->name, expires, {}});
  }
  if (!c.player) {
    fail = Error(401, "the token is unknown, expired or signed out: sign in again");
    return false;
  }
  int64_t retry = 0;
  if (!limiter_.Allow("p:" + std::to_string(c.player->id), cfg_.perPlayerPerMinute, retry))
    throw Reject{429, "too many requests from this player", retry};
  return true;
}

Response Api::Route(Call& c) {
  const Request& req = c.req;
  size_t q = req.target.find('?');
  c.path = req.target.substr(0, q);
  if (q != std::string::npos) {
    std::string_view qs = std::string_view(req.target).substr(q + 1);
    size_t i = 0;
    while (i <= qs.size()) {
      size_t e = qs.find('&', i);
      if (e == std::string_view::npos) e = qs.size();
      std::string_view kv = qs.substr(i, e - i);
      if (!kv.empty()) {
        size_t eq = kv.find('=');
        std::string k = PercentDecode(kv.substr(0, eq));
        std::string v = eq == std::string_view::npos ? "" : PercentDecode(kv.substr(eq + 1));
        if (c.query.count(k)) throw Reject{400, "query parameter \"" + k.substr(0, 40) + "\" given twice"};
        c.query[k] = v;
      }
      i = e + 1;
    }
  }
  std::vector<std::string> p = SplitPath(c.path);
  const std::string& m = req.method;
  auto methodNotAllowed = [] { return Error(405, "this route does not take that method"); };
  if (p.size() < 2 || p[0] != "v1") return Error(404, "no such route");
  if (p[1] != "boards") c.AllowQuery({});
  if (p.size() == 2 && p[1] == "session") {
    if (m == "POST") return Session(c);
    if (m == "DELETE") return SignOut(c);
    return methodNotAllowed();
  }
  if (p.size() == 2 && p[1] == "me") return m == "GET" ? Me(c) : methodNotAllowed();
  if (p.size() == 3 && p[1] == "me" && p[2] == "name") return m == "PUT" ? Rename(c) : methodNotAllowed();
  if (p.size() == 2 && p[1] == "scores") return m == "POST" ? SubmitScore(c) : methodNotAllowed();
  if (p.size() == 3 && p[1] == "scores") return m == "GET" ? ScoreStatus(c, p[2]) : methodNotAllowed();
  if (p.size() == 3 && p[1] == "replays") return m == "GET" ? ReplayFile(c, p[2]) : methodNotAllowed();
  if (p.size() == 5 && p[1] == "boards") return m == "GET" ? Board(c, p[2], p[3], p[4]) : methodNotAllowed();
  if (p.size() == 2 && p[1] == "achievements") {
    if (m == "GET") return GetAchievements(c);
    if (m == "POST") return PostAchievements(c);
    return methodNotAllowed();
  }
  if (p.size() == 2 && p[1] == "health") return m == "GET" ? Health(c) : methodNotAllowed();
  return Error(404, "no such route");
}

Response Api::Session(Call& c) {
  json j = ParseBody(c.req.body, {"secret", "name"});
  std::string secretHex = StringField(j, "secret");
  auto secret = FromHex(secretHex);
  if (secretHex.size() != 64 || !secret) throw Reject{400, "secret must be 64 hex digits (256 bits)"};
  std::optional<std::string> name;
  if (j.contains("name") && !j["name"].is_null()) {
    std::string reason;
    name = CleanName(StringField(j, "name"), reason);
    if (!reason.empty()) throw Reject{400, reason};
  }
  std::string token = RandomBytes(32);
  Player p = c.store().SignIn(Sha256(*secret), name, Sha256(token), cfg_.tokenSeconds);
  c.ranks()->Name(p.id, p.name);
  return Json(200, {{"player", PlayerId(p.id)}, {"name", p.name}, {"token", ToHex(token)}, {"expires_in", cfg_.tokenSeconds}});
}

Response Api::SignOut(Call& c) {
  Response fail;
  if (!Authenticate(c, fail)) return fail;
  c.store().SignOut(c.tokenHash);
  ForgetToken(c.tokenHash);
  return Json(200, {{"ok", true}});
}

Response Api::Me(Call& c) {
  Response fail;
  if (!Authenticate(c, fail)) return fail;
  return Json(200, {{"player", PlayerId(c.player->id)}, {"name", c.player->name}});
}

Response Api::Rename(Call& c) {
  Response fail;
  if (!Authenticate(c, fail)) return fail;
  json j = ParseBody(c.req.body, {"name"});
  std::string reason, name = CleanName(StringField(j, "name"), reason);
  if (!reason.empty()) throw Reject{400, reason};
  c.store().SetName(c.player->id, name);
  c.ranks()->Name(c.player->id, name);
  {
    std::lock_guard lock(sessionMutex_);  // this server's sessions of the player show the new name at once
    for (auto& [k, s] : sessions_)
      if (s.player == c.player->id) s.name = name;
  }
  return Json(200, {{"name", name}});
}

Response Api::SubmitScore(Call& c) {
  Response fail;
  if (!Authenticate(c, fail)) return fail;
  json j = ParseBody(c.req.body, {"board", "score", "round", "kills", "date", "replay"});
  NewSubmission s;
  s.player = c.player->id;
  s.board = StringField(j, "board");
  if (s.board != "challenge" && s.board != "insanity" && s.board != "daily")
    throw Reject{400, "board must be \"challenge\", \"insanity\" or \"daily\""};
  s.score = IntField(j, "score", 0, cMaxScore);
  s.round = IntField(j, "round", 1, cMaxRound);
  s.kills = IntField(j, "kills", 0, cMaxKills);
  int64_t today = TodayUtc();
  if (s.board == "daily") {
    if (!j.contains("date")) throw Reject{400, "missing field \"date\": the daily board needs the run's day"};
    auto day = ParseDay(StringField(j, "date"));
    if (!day) throw Reject{400, "date must be a day written YYYY-MM-DD"};
    if (*day != today && *day != today - 1) throw Reject{400, "date must be today or yesterday (UTC)"};
    s.dayKey = DayKey(*day);
    s.weekKey = WeekKey(*day);
  } else {
    if (j.contains("date")) throw Reject{400, "date is only for the daily board"};
    s.dayKey = DayKey(today);
    s.weekKey = WeekKey(today);
  }
  std::string b64 = StringField(j, "replay");
  if (b64.size() > (cMaxReplayBytes / 3 + 1) * 4) throw Reject{400, "replay is larger than 32 KiB"};
  auto replay = FromBase64(b64);
  if (!replay) throw Reject{400, "replay must be base64"};
  if (replay->empty()) throw Reject{400, "replay is empty"};
  if (replay->size() > cMaxReplayBytes) throw Reject{400, "replay is larger than 32 KiB"};
  s.replay = std::move(*replay);
  int64_t retry = 0;
  if (!limiter_.Allow("s:" + std::to_string(c.player->id), cfg_.submissionsPerPlayerPerMinute, retry))
    throw Reject{429, "too many score submissions from this player", retry};
  int64_t id = 0;
  if (!c.store().Submit(s, id)) return Error(409, "this replay was already submitted");
  return Json(202, {{"id", std::to_string(id)}, {"status", "pending"}});
}

Response Api::ScoreStatus(Call& c, const std::string& idText) {
  Response fail;
  if (!Authenticate(c, fail)) return fail;
  int64_t id = ParseId(idText);
  std::optional<Submission> s;
  if (id) s = c.store().GetSubmission(id);
  // Another player's submission is answered as if it did not exist.
  if (!s || s->player != c.player->id) return Error(404, "no such score");
  json j = {{"id", std::to_string(s->id)}, {"board", s->board}, {"score", s->score}, {"round", s->round},
            {"kills", s->kills}, {"status", s->status}, {"submitted_at", IsoTime(s->submittedAt)}};
  j["reason"] = s->reason ? json(*s->reason) : json(nullptr);
  j["verified_at"] = s->verifiedAt ? json(IsoTime(*s->verifiedAt)) : json(nullptr);
  return Json(200, j);
}

Response Api::ReplayFile(Call& c, const std::string& idText) {
  int64_t id = ParseId(idText);
  std::optional<std::string> bytes;
  if (id) bytes = c.store().VerifiedReplay(id);
  if (!bytes) return Error(404, "no verified score with that id");
  Response r;
  r.contentType = "application/octet-stream";
  r.body = std::move(*bytes);
  return r;
}

Response Api::Board(Call& c, const std::string& board, const std::string& period, const std::string& view) {
  if (board != "challenge" && board != "insanity" && board != "daily") return Error(404, "no such board");
  if (period != "all" && period != "day" && period != "week") return Error(404, "no such period");
  if (board == "daily" && period != "day") return Error(404, "the daily board has only the period \"day\"");
  if (view != "top" && view != "around-me" && view != "page" && view != "rank") return Error(404, "no such board view");
  if (view == "top") c.AllowQuery({"n", "date"});
  else if (view == "around-me") c.AllowQuery({"n", "date"});
  else if (view == "page") c.AllowQuery({"n", "date", "from"});
  else c.AllowQuery({"date", "player"});
  std::string key = "all";
  if (auto d = c.Q("date")) {
    if (period == "all") throw Reject{400, "date is not for the all-time board"};
    auto day = ParseDay(*d);
    if (!day) throw Reject{400, "date must be a day written YYYY-MM-DD"};
    key = period == "day" ? DayKey(*day) : WeekKey(*day);
  } else if (period != "all") {
    key = period == "day" ? DayKey(TodayUtc()) : WeekKey(TodayUtc());
  }
  Response fail;
  bool signedIn = Authenticate(c, fail, view == "around-me");
  if (!signedIn && (view == "around-me" || !c.req.authorization.empty())) return fail;
  BoardQuery q;
  if (signedIn) q.me = c.player->id;
  if (view == "top") {
    q.n = static_cast<int>(c.Q("n") ? ParseInt(*c.Q("n"), 1, 100, "n") : 10);
  } else if (view == "page") {
    q.n = static_cast<int>(c.Q("n") ? ParseInt(*c.Q("n"), 1, 100, "n") : 50);
    q.from = c.Q("from") ? ParseInt(*c.Q("from"), 1, 1'000'000'000, "from") : 1;
  } else if (view == "around-me") {
    q.around = static_cast<int>(c.Q("n") ? ParseInt(*c.Q("n"), 0, 50, "n") : 5);
  } else if (auto who = c.Q("player")) {
    q.me = ParseId(*who);
    if (!q.me) throw Reject{400, "player must be a player id"};
  } else if (!signedIn) {
    return Error(401, "sign in first, or name a player");
  }
  BoardView bv = c.ranks()->View(board, key, q);
  if (view == "rank" && c.Q("player") && !bv.me) return Error(404, "that player has no score on this board");
  const std::vector<RankedEntry>& entries = bv.entries;
  const std::optional<RankedEntry>& me = bv.me;
  if (!bv.detailed) {
    std::vector<int64_t> ids;
    for (const RankedEntry& e : bv.entries) ids.push_back(e.player);
    auto details = c.store().Details(board, key, ids);
    for (RankedEntry& e : bv.entries) {
      auto d = details.find(e.player);
      if (d == details.end()) continue;
      e.name = d->second.name;
      e.submission = d->second.submission;
    }
  }
  json list = json::array();
  for (const RankedEntry& e : entries)
    list.push_back({{"rank", e.rank}, {"position", e.position}, {"player", PlayerId(e.player)}, {"name", e.name},
                    {"score", e.score}, {"score_id", std::to_string(e.submission)}});
  json j = {{"board", board}, {"period", period}, {"key", key}, {"total", bv.total}, {"entries", list}};
  j["me"] = me ? json{{"rank", me->rank}, {"position", me->position}, {"score", me->score}} : json(nullptr);
  return Json(200, j);
}

static json AchievementsJson(const std::vector<AchievementState>& list) {
  json a = json::array();
  for (const AchievementState& s : list)
    a.push_back({{"id", s.id}, {"progress", s.progress},
                 {"unlocked_at", s.unlockedAt ? json(IsoTime(*s.unlockedAt)) : json(nullptr)}});
  return {{"achievements", a}};
}

Response Api::GetAchievements(Call& c) {
  Response fail;
  if (!Authenticate(c, fail)) return fail;
  return Json(200, AchievementsJson(c.store().Achievements(c.player->id)));
}

Response Api::PostAchievements(Call& c) {
  Response fail;
  if (!Authenticate(c, fail)) return fail;
  json j = ParseBody(c.req.body, {"achievements"});
  const json& list = Field(j, "achievements");
  if (!list.is_array()) throw Reject{400, "achievements must be a list"};
  if (list.size() > 64) throw Reject{400, "at most 64 achievements per request"};
  std::vector<AchievementState> in;
  for (const json& a : list) {
    if (!a.is_object()) throw Reject{400, "each achievement must be an object"};
    for (auto it = a.begin(); it != a.end(); ++it)
      if (it.key() != "id" && it.key() != "progress" && it.key() != "unlocked_at")
        throw Reject{400, "unknown field \"" + it.key().substr(0, 40) + "\" in an achievement"};
    AchievementState s;
    s.id = StringField(a, "id");
    if (!cfg_.achievementIds.count(s.id)) throw Reject{400, "unknown achievement \"" + s.id.substr(0, 64) + "\""};
    const json& p = Field(a, "progress");
    if (!p.is_number() || !(p.get<double>() >= 0 && p.get<double>() <= 100))
      throw Reject{400, "progress must be a number from 0 to 100"};
    s.progress = p.get<double>();
    if (a.contains("unlocked_at") && !a["unlocked_at"].is_null()) {
      if (!a["unlocked_at"].is_string()) throw Reject{400, "unlocked_at must be an ISO time or null"};
      auto t = ParseIsoTime(a["unlocked_at"].get<std::string>());
      if (!t || *t < 1'577'836'800) throw Reject{400, "unlocked_at must be an ISO time in UTC after 2020"};
      s.unlockedAt = *t;
    }
    in.push_back(s);
  }
  return Json(200, AchievementsJson(c.store().MergeAchievements(c.player->id, in)));
}

Response Api::Health(Call& c) {
  c.conn.db->Exec("SELECT 1");
  return Json(200, {{"ok", true}, {"versions", cfg_.versions}});
}

}  // namespace svc
