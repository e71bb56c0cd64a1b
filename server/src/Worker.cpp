#include "Worker.h"

#include <algorithm>

namespace svc {

Verdict Judge(const ReplayOutcome& o, const std::vector<std::string>& known, const std::string& board, int64_t score,
              int64_t round, int64_t kills, const std::string& dayKey) {
  if (!o.readable) return {false, "the replay cannot be read: " + o.reason};
  if (std::find(known.begin(), known.end(), o.version) == known.end())
    return {false, "the replay's game version " + o.version.substr(0, 40) + " is not one this service knows"};
  if (!o.mode.empty() && o.mode != board)
    return {false, "the replay is a " + o.mode.substr(0, 20) + " run, not one for the " + board + " board"};
  // A day's run ranks on that day's board only: another day's waves are not this one's.
  if (board == "daily" && o.day != dayKey)
    return {false, "the replay is the daily run of " + (o.day.empty() ? std::string("no day") : o.day.substr(0, 10)) +
                       ", not of " + dayKey.substr(0, 10)};
  if (!o.hashesMatch) {
    std::string r = "the re-simulated run differs from the replay";
    if (o.firstBadStep >= 0) r += " at step " + std::to_string(o.firstBadStep);
    if (!o.reason.empty()) r += ": " + o.reason;
    return {false, r};
  }
  if (o.score != score)
    return {false, "claimed score " + std::to_string(score) + ", the replay gives " + std::to_string(o.score)};
  if (o.round != round)
    return {false, "claimed round " + std::to_string(round) + ", the replay gives " + std::to_string(o.round)};
  if (o.kills != kills)
    return {false, "claimed kills " + std::to_string(kills) + ", the replay gives " + std::to_string(o.kills)};
  return {true, ""};
}

bool VerifyOne(Db& db, ReplayChecker& checker, RankIndex* index, int leaseSeconds, int maxAttempts) {
  int64_t id = 0, attempts = 0;
  {
    Tx tx(db);
    Result job = db.Exec(
        "SELECT submission_id, attempts FROM verify_queue WHERE not_before <= now() "
        "ORDER BY not_before, submission_id LIMIT 1 FOR UPDATE SKIP LOCKED");
    if (job.Rows() == 0) {
      tx.Commit();
      return false;
    }
    id = job.Int(0, 0);
    attempts = job.Int(0, 1) + 1;
    db.Exec("UPDATE verify_queue SET attempts = $2, not_before = now() + make_interval(secs => $3) "
            "WHERE submission_id = $1",
            {id, attempts, leaseSeconds});
    tx.Commit();
  }
  Result sub = db.Exec("SELECT board, score, round, kills, day_key FROM submissions WHERE id = $1", {id});
  Result replay = db.ExecBinary("SELECT bytes FROM replays WHERE submission_id = $1", {id});
  Verdict v;
  ReplayOutcome outcome;
  if (sub.Rows() == 0 || replay.Rows() == 0) {
    v = {false, "the submission has no replay"};
  } else if (attempts > maxAttempts) {
    v = {false, "the replay could not be verified (the verifier stopped " + std::to_string(maxAttempts) + " times)"};
  } else {
    outcome = checker.Check(replay.Bytes(0, 0));
    v = Judge(outcome, checker.KnownVersions(), sub.Text(0, 0), sub.Int(0, 1), sub.Int(0, 2), sub.Int(0, 3),
              sub.Text(0, 4));
  }
  std::vector<std::pair<std::string, std::string>> ranked;
  int64_t player = 0, score = 0;
  Param runHash = outcome.runHash.empty() ? Param(std::nullopt) : Param::Bytes(outcome.runHash);
  for (int pass = 0; pass < 2; ++pass) {
    ranked.clear();
    try {
      Tx tx(db);
      Result done = db.Exec(
          "UPDATE submissions SET status = $2, reason = $3, verified_at = now(), run_hash = $4 "
          "WHERE id = $1 AND status = 'pending' RETURNING board, day_key, week_key, player_id, score",
          {id, v.accepted ? "verified" : "rejected", v.accepted ? Param(std::nullopt) : Param(v.reason), runHash});
      if (v.accepted && done.Rows() == 1) {
        std::string b = done.Text(0, 0);
        if (b == "daily") ranked = {{b, done.Text(0, 1)}};
        else ranked = {{b, "all"}, {b, done.Text(0, 1)}, {b, done.Text(0, 2)}};
        for (const auto& [bd, key] : ranked)
          db.Exec(
              "INSERT INTO board_best (board, period_key, player_id, score, submission_id) VALUES ($1, $2, $3, $4, $5) "
              "ON CONFLICT (board, period_key, player_id) DO UPDATE SET score = EXCLUDED.score, "
              "submission_id = EXCLUDED.submission_id, achieved_at = now() WHERE EXCLUDED.score > board_best.score",
              {bd, key, done.Int(0, 3), done.Int(0, 4), id});
        player = done.Int(0, 3);
        score = done.Int(0, 4);
      }
      db.Exec("DELETE FROM verify_queue WHERE submission_id = $1", {id});
      tx.Commit();
      break;
    } catch (const DbError& e) {
      // The same run, sent again in other bytes (by anyone), was accepted first.
      if (!e.IsUniqueViolation() || !v.accepted) throw;
      v = {false, "the same run was already submitted"};
      runHash = Param(std::nullopt);
    }
  }
  if (index && !ranked.empty()) {
    for (const auto& [bd, key] : ranked) index->Record(bd, key, player, score, id);
  }
  return true;
}

}  // namespace svc
