#include "Store.h"

#include "Crypto.h"

namespace svc {

Player Store::SignIn(const std::string& secretHash, const std::optional<std::string>& name,
                     const std::string& tokenHash, int64_t ttlSeconds) {
  Tx tx(db_);
  // Two devices signing in with a new secret at once meet on the unique hash.
  Result r = db_.Exec(
      "INSERT INTO players (secret_hash, name) VALUES ($1, '') ON CONFLICT (secret_hash) DO NOTHING RETURNING id",
      {Param::Bytes(secretHash)});
  Player p;
  if (r.Rows() == 1) {
    p.id = r.Int(0, 0);
    std::string n = name ? *name : "Sheep " + std::to_string(p.id % 10000);
    db_.Exec("UPDATE players SET name = $2 WHERE id = $1", {p.id, n});
    p.name = n;
  } else {
    Result e = db_.Exec("SELECT id, name FROM players WHERE secret_hash = $1", {Param::Bytes(secretHash)});
    p.id = e.Int(0, 0);
    p.name = e.Text(0, 1);
  }
  db_.Exec("INSERT INTO sessions (token_hash, player_id, expires_at) VALUES ($1, $2, now() + make_interval(secs => $3))",
           {Param::Bytes(tokenHash), p.id, ttlSeconds});
  tx.Commit();
  return p;
}

std::optional<Player> Store::PlayerOfToken(const std::string& tokenHash, int64_t* expiresAt) {
  Result r = db_.Exec(
      "SELECT p.id, p.name, floor(extract(epoch FROM s.expires_at))::bigint FROM sessions s "
      "JOIN players p ON p.id = s.player_id WHERE s.token_hash = $1 AND s.expires_at > now()",
      {Param::Bytes(tokenHash)});
  if (r.Rows() == 0) return std::nullopt;
  if (expiresAt) *expiresAt = r.Int(0, 2);
  return Player{r.Int(0, 0), r.Text(0, 1)};
}

void Store::SignOut(const std::string& tokenHash) {
  db_.Exec("DELETE FROM sessions WHERE token_hash = $1 OR expires_at < now() - interval '1 day'",
           {Param::Bytes(tokenHash)});
}

void Store::SetName(int64_t player, const std::string& name) {
  db_.Exec("UPDATE players SET name = $2 WHERE id = $1", {player, name});
}

bool Store::Submit(const NewSubmission& s, int64_t& id) {
  // One statement, so one round trip and its own transaction: the score, its replay and its
  // place in the queue are stored together or not at all.
  Result r = db_.Exec(
      "WITH sub AS (INSERT INTO submissions (player_id, board, day_key, week_key, score, round, kills, replay_hash) "
      "             VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (replay_hash) DO NOTHING RETURNING id), "
      " rep AS (INSERT INTO replays (submission_id, bytes) SELECT id, $9 FROM sub), "
      " job AS (INSERT INTO verify_queue (submission_id) SELECT id FROM sub) "
      "SELECT id FROM sub",
      {s.player, s.board, s.dayKey, s.weekKey, s.score, s.round, s.kills, Param::Bytes(Sha256(s.replay)),
       Param::Bytes(s.replay)});
  if (r.Rows() == 0) return false;
  id = r.Int(0, 0);
  return true;
}

std::optional<Submission> Store::GetSubmission(int64_t id) {
  Result r = db_.Exec(
      "SELECT id, player_id, board, day_key, week_key, score, round, kills, status, reason, "
      "extract(epoch FROM submitted_at)::bigint, extract(epoch FROM verified_at)::bigint "
      "FROM submissions WHERE id = $1",
      {id});
  if (r.Rows() == 0) return std::nullopt;
  Submission s;
  s.id = r.Int(0, 0);
  s.player = r.Int(0, 1);
  s.board = r.Text(0, 2);
  s.dayKey = r.Text(0, 3);
  s.weekKey = r.Text(0, 4);
  s.score = r.Int(0, 5);
  s.round = r.Int(0, 6);
  s.kills = r.Int(0, 7);
  s.status = r.Text(0, 8);
  s.reason = r.MaybeText(0, 9);
  s.submittedAt = r.Int(0, 10);
  if (!r.IsNull(0, 11)) s.verifiedAt = r.Int(0, 11);
  return s;
}

std::optional<std::string> Store::VerifiedReplay(int64_t submission) {
  Result r = db_.ExecBinary(
      "SELECT r.bytes FROM replays r JOIN submissions s ON s.id = r.submission_id "
      "WHERE r.submission_id = $1 AND s.status = 'verified'",
      {submission});
  if (r.Rows() == 0) return std::nullopt;
  return r.Bytes(0, 0);
}

static std::string IdArray(const std::vector<int64_t>& ids) {
  std::string a = "{";
  for (size_t i = 0; i < ids.size(); ++i) a += (i ? "," : "") + std::to_string(ids[i]);
  return a + "}";
}

std::map<int64_t, EntryDetail> Store::Details(const std::string& board, const std::string& key,
                                              const std::vector<int64_t>& players) {
  std::map<int64_t, EntryDetail> out;
  if (players.empty()) return out;
  Result r = db_.Exec(
      "SELECT b.player_id, p.name, b.submission_id FROM board_best b JOIN players p ON p.id = b.player_id "
      "WHERE b.board = $1 AND b.period_key = $2 AND b.player_id = ANY($3::bigint[])",
      {board, key, IdArray(players)});
  for (int i = 0; i < r.Rows(); ++i) out[r.Int(i, 0)] = {r.Text(i, 1), r.Int(i, 2)};
  return out;
}

std::vector<AchievementState> Store::Achievements(int64_t player) {
  Result r = db_.Exec(
      "SELECT id, progress, extract(epoch FROM unlocked_at)::bigint FROM achievements WHERE player_id = $1 ORDER BY id",
      {player});
  std::vector<AchievementState> out;
  for (int i = 0; i < r.Rows(); ++i) {
    AchievementState a{r.Text(i, 0), r.Real(i, 1), std::nullopt};
    if (!r.IsNull(i, 2)) a.unlockedAt = r.Int(i, 2);
    out.push_back(a);
  }
  return out;
}

std::vector<AchievementState> Store::MergeAchievements(int64_t player, const std::vector<AchievementState>& in) {
  Tx tx(db_);
  for (const AchievementState& a : in) {
    // The merge happens in the statement, so two devices reporting at once cannot undo each other.
    Param unlocked = a.unlockedAt ? Param(*a.unlockedAt) : Param(std::nullopt);
    db_.Exec(
        "INSERT INTO achievements (player_id, id, progress, unlocked_at) "
        "VALUES ($1, $2, CASE WHEN $4::bigint IS NULL THEN $3::float8 ELSE 100 END, "
        "        CASE WHEN $4::bigint IS NULL THEN NULL ELSE LEAST(to_timestamp($4::bigint), now()) END) "
        "ON CONFLICT (player_id, id) DO UPDATE SET "
        " unlocked_at = CASE WHEN achievements.unlocked_at IS NULL THEN EXCLUDED.unlocked_at "
        "                    WHEN EXCLUDED.unlocked_at IS NULL THEN achievements.unlocked_at "
        "                    ELSE LEAST(achievements.unlocked_at, EXCLUDED.unlocked_at) END, "
        " progress = CASE WHEN achievements.unlocked_at IS NOT NULL OR EXCLUDED.unlocked_at IS NOT NULL THEN 100 "
        "                 ELSE GREATEST(achievements.progress, EXCLUDED.progress) END",
        {player, a.id, a.progress, unlocked});
  }
  tx.Commit();
  return Achievements(player);
}

}  // namespace svc
