#!/usr/bin/env bash
# Load figures of the online service, measured with wrk against loopback: a board of
# 1,000,000 players, then top-10, around-me and exact-rank reads at about 2,000 requests/s
# and flat out, and score submissions. Makes its own PostgreSQL cluster and Redis in a
# temporary folder (durable settings: fsync and synchronous commit on) and removes them.
#   server/bench/load.sh [--players 1000000] [--seconds 20]
set -euo pipefail
cd "$(dirname "$0")/../.."
players=1000000
secs=20
while [ $# -gt 0 ]; do
  case "$1" in
    --players) players="$2"; shift 2 ;;
    --seconds) secs="$2"; shift 2 ;;
    *) echo "load.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
command -v wrk >/dev/null || { echo "load.sh: needs wrk (apt-get install wrk)" >&2; exit 1; }
cmake --build build -j8 --target tufton-server >/dev/null
pgbin=/usr/lib/postgresql/15/bin
tmp=$(mktemp -d /tmp/tufton-load-XXXXXX)
chmod 755 "$tmp"
as=()
if [ "$(id -u)" -eq 0 ]; then
  id postgres >/dev/null 2>&1 && u=postgres || u=nobody
  chown "$u" "$tmp"
  as=(runuser -u "$u" --)
fi
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  "${as[@]}" "$pgbin/pg_ctl" -D "$tmp/pg" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
pgport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
rport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"${as[@]}" "$pgbin/initdb" -D "$tmp/pg" -U tufton --auth=trust -E UTF8 --locale=C >/dev/null
"${as[@]}" "$pgbin/pg_ctl" -D "$tmp/pg" -l "$tmp/pg.log" -w -o "-c listen_addresses=127.0.0.1 -c port=$pgport \
  -c unix_socket_directories=$tmp -c max_connections=200 -c shared_buffers=512MB" start >/dev/null
db="host=127.0.0.1 port=$pgport user=tufton dbname=postgres"
redis-server --bind 127.0.0.1 --port "$rport" --save "" --appendonly no --dir "$tmp" >"$tmp/redis.log" 2>&1 &
pids+=($!)
sleep 0.3

# The schema, then the board: one verified best per player, today and all time.
build/server/tufton-server --db "$db" --port 0 --port-file "$tmp/port0" >"$tmp/schema.log" 2>&1 &
schema=$!
for _ in $(seq 100); do [ -f "$tmp/port0" ] && break; sleep 0.1; done
kill $schema; wait $schema 2>/dev/null || true
echo "seeding $players players..."
t0=$(date +%s.%N)
psql -q "$db" <<SQL
INSERT INTO players (secret_hash, name) SELECT sha256(('s' || g)::bytea), 'Sheep ' || g FROM generate_series(1, $players) g;
INSERT INTO submissions (player_id, board, day_key, week_key, score, round, kills, replay_hash, status, verified_at)
  SELECT id, 'challenge', to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD'), to_char(now() AT TIME ZONE 'UTC', 'IYYY-"W"IW'),
         (hashint4(id::int) & 16777215)::bigint, 5, 50, sha256(('r' || id)::bytea), 'verified', now()
  FROM players;
INSERT INTO board_best (board, period_key, player_id, score, submission_id)
  SELECT 'challenge', 'all', player_id, score, id FROM submissions;
INSERT INTO board_best (board, period_key, player_id, score, submission_id)
  SELECT 'challenge', day_key, player_id, score, id FROM submissions;
-- Sessions for 20,000 players: token = sha256('t' || id), stored as its hash.
INSERT INTO sessions (token_hash, player_id, expires_at)
  SELECT sha256(sha256(('t' || id)::bytea)), id, now() + interval '1 day' FROM players WHERE id <= 20000;
ANALYZE;
SQL
psql -Atq "$db" -c "SELECT encode(sha256(('t' || id)::bytea), 'hex') FROM players WHERE id <= 20000" > "$tmp/tokens"
echo "seeded in $(echo "$(date +%s.%N) - $t0" | bc) s"

# PostgreSQL alone, for comparison: an exact rank counts the rows above.
echo "PostgreSQL alone, exact rank of a mid-board player (EXPLAIN ANALYZE):"
psql -Atq "$db" -c "EXPLAIN ANALYZE SELECT count(*) FROM board_best WHERE board = 'challenge' AND period_key = 'all' AND score > 8388608" | tail -1

t0=$(date +%s.%N)
build/server/tufton-server --db "$db" --port "$port" --redis "127.0.0.1:$rport" --threads 8 \
  --limit-address 1000000000 --limit-player 1000000000 --limit-submissions 1000000000 >"$tmp/server.log" 2>&1 &
pids+=($!)
until grep -q serving "$tmp/server.log" 2>/dev/null; do sleep 0.1; done
echo "server start with the Redis index rebuilt: $(echo "$(date +%s.%N) - $t0" | bc) s ($(grep rebuilt "$tmp/server.log"))"

cat > "$tmp/read.lua" <<LUA
local tokens = {}
for line in io.lines("$tmp/tokens") do tokens[#tokens + 1] = line end
local path = os.getenv("LOAD_PATH")
local pace = tonumber(os.getenv("LOAD_DELAY_MS") or "0")
math.randomseed(os.time())
request = function()
  local t = tokens[math.random(#tokens)]
  return wrk.format("GET", path, {["Authorization"] = "Bearer " .. t})
end
if pace > 0 then delay = function() return pace end end
LUA
cat > "$tmp/submit.lua" <<LUA
local tokens = {}
for line in io.lines("$tmp/tokens") do tokens[#tokens + 1] = line end
local n = 0
local id = 0
setup = function(thread) id = id + 1; thread:set("tid", id) end
init = function() n = 0 end
request = function()
  n = n + 1
  local t = tokens[math.random(#tokens)]
  -- A 6 KiB replay, different every time (base64 of the request's own counter and padding).
  local replay = string.rep("QUJD", 2048) .. string.format("%08d%04d", n, tid)
  local body = '{"board":"challenge","score":1234,"round":3,"kills":40,"replay":"' .. replay .. '"}'
  return wrk.format("POST", "/v1/scores", {["Authorization"] = "Bearer " .. t, ["Content-Type"] = "application/json"}, body)
end
LUA
load() { uptime | sed 's/.*load average/machine load average/'; }
run() {  # name path connections delay
  echo "== $1: $2, $3 connections, ${4} ms pause per request"
  LOAD_PATH="$2" LOAD_DELAY_MS="$4" wrk -t2 -c"$3" -d"${secs}s" --latency -s "$tmp/read.lua" "http://127.0.0.1:$port" |
    grep -E "Requests/sec|Non-2xx|^ +(50|90|99)%|requests in"
  load
}
mid=$((players / 2))
for paced in "28 10" "32 0"; do
  set -- $paced
  run "top-10" "/v1/boards/challenge/all/top?n=10" "$1" "$2"
  run "around-me" "/v1/boards/challenge/all/around-me?n=5" "$1" "$2"
  run "exact rank" "/v1/boards/challenge/all/rank" "$1" "$2"
done
before=$(psql -Atq "$db" -c "SELECT count(*) FROM submissions")
echo "== submissions: POST /v1/scores with a 6 KiB replay, 32 connections"
wrk -t2 -c32 -d"${secs}s" --latency -s "$tmp/submit.lua" "http://127.0.0.1:$port" | grep -E "Requests/sec|Non-2xx|^ +(50|99)%|requests in"
after=$(psql -Atq "$db" -c "SELECT count(*) FROM submissions")
echo "stored and queued: $((after - before)) submissions in ${secs} s = $(((after - before) / secs))/s"
load
