#include "Migrations.h"

#include <algorithm>

namespace svc {

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> list = {
      {1, "players, sessions, scores, boards, achievements, verification queue", R"SQL(
CREATE TABLE players (
  id          bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  secret_hash bytea NOT NULL UNIQUE CHECK (length(secret_hash) = 32),
  name        text NOT NULL,
  created_at  timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE sessions (
  token_hash bytea PRIMARY KEY CHECK (length(token_hash) = 32),
  player_id  bigint NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  expires_at timestamptz NOT NULL
);
CREATE INDEX sessions_expiry ON sessions (expires_at);
CREATE TABLE submissions (
  id           bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  player_id    bigint NOT NULL REFERENCES players(id),
  board        text NOT NULL,
  day_key      text NOT NULL,
  week_key     text NOT NULL,
  score        bigint NOT NULL CHECK (score >= 0),
  round        integer NOT NULL CHECK (round >= 1),
  kills        bigint NOT NULL CHECK (kills >= 0),
  replay_hash  bytea NOT NULL UNIQUE,
  status       text NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'verified', 'rejected')),
  reason       text,
  submitted_at timestamptz NOT NULL DEFAULT now(),
  verified_at  timestamptz
);
CREATE INDEX submissions_player ON submissions (player_id, id);
CREATE TABLE replays (
  submission_id bigint PRIMARY KEY REFERENCES submissions(id) ON DELETE CASCADE,
  bytes         bytea NOT NULL
);
CREATE TABLE verify_queue (
  submission_id bigint PRIMARY KEY REFERENCES submissions(id) ON DELETE CASCADE,
  enqueued_at   timestamptz NOT NULL DEFAULT now(),
  not_before    timestamptz NOT NULL DEFAULT now(),
  attempts      integer NOT NULL DEFAULT 0
);
CREATE INDEX verify_queue_due ON verify_queue (not_before);
CREATE TABLE board_best (
  board         text NOT NULL,
  period_key    text NOT NULL,
  player_id     bigint NOT NULL REFERENCES players(id),
  score         bigint NOT NULL,
  submission_id bigint NOT NULL REFERENCES submissions(id),
  achieved_at   timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (board, period_key, player_id)
);
CREATE INDEX board_best_order ON board_best (board, period_key, score DESC, player_id DESC);
CREATE TABLE achievements (
  player_id   bigint NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  id          text NOT NULL,
  progress    double precision NOT NULL CHECK (progress >= 0 AND progress <= 100),
  unlocked_at timestamptz,
  PRIMARY KEY (player_id, id)
);
)SQL"},
      {2, "a run is accepted once, however its file was written", R"SQL(
ALTER TABLE submissions ADD COLUMN run_hash bytea;
CREATE UNIQUE INDEX submissions_run_once ON submissions (run_hash) WHERE status = 'verified';
)SQL"},
  };
  return list;
}

std::vector<int> ApplyMigrations(Db& db) {
  std::vector<int> applied;
  Tx tx(db);
  // One fixed key: every server and worker of this database queues here.
  db.Run("SELECT pg_advisory_xact_lock(7346011)");
  db.Run("SET LOCAL client_min_messages = warning");  // no notice that the table is there already
  db.Run(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, name text NOT NULL, "
      "applied_at timestamptz NOT NULL DEFAULT now())");
  Result have = db.Exec("SELECT version FROM schema_migrations");
  std::vector<int> done;
  for (int i = 0; i < have.Rows(); ++i) done.push_back(static_cast<int>(have.Int(i, 0)));
  for (const Migration& m : Migrations()) {
    if (std::find(done.begin(), done.end(), m.version) != done.end()) continue;
    db.RunScript(m.sql);
    db.Exec("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)", {m.version, m.name});
    applied.push_back(m.version);
  }
  tx.Commit();
  return applied;
}

}  // namespace svc
