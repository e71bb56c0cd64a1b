#!/usr/bin/env bash
# Runs the online games service on this machine: a private PostgreSQL cluster in a data
# folder (made on the first run), Redis for the rank index, the server on 127.0.0.1 and
# verification workers. Prints the address to give the game; Ctrl+C stops everything.
#   ./serve.sh [--port 8080] [--data DIR] [--workers 2] [--no-redis] [--cors-origin ORIGIN]...
# (--cors-origin: a page's origin the browser build is served from, when not the default.)
set -euo pipefail
cd "$(dirname "$0")"
port=8080
data="${XDG_DATA_HOME:-$HOME/.local/share}/tufton-server"
workers=2
redis=1
cors=()
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    --no-redis) redis=0; shift ;;
    --cors-origin) cors+=(--cors-origin "$2"); shift 2 ;;
    -h|--help) sed -n 2,6p "$0"; exit 0 ;;
    *) echo "serve.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
pgbin=/usr/lib/postgresql/15/bin
[ -x "$pgbin/initdb" ] || { echo "serve.sh: PostgreSQL 15 is missing (apt-get install postgresql-15)" >&2; exit 1; }
[ $redis = 0 ] || command -v redis-server >/dev/null || { echo "serve.sh: redis-server is missing (apt-get install redis-server, or --no-redis)" >&2; exit 1; }

if [ ! -x build/server/tufton-server ] || [ ! -x build/server/tufton-verify ]; then
  [ -f build/build.ninja ] || tools/setup.sh
  cmake --build build -j"$(nproc)" --target tufton-server tufton-verify
fi

# PostgreSQL refuses to run as root: then the cluster belongs to an unprivileged user.
as=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id postgres >/dev/null 2>&1 || owner=nobody
  as=(runuser -u "$owner" --)
fi
mkdir -p "$data"
chmod 700 "$data"
[ "$(id -u)" -ne 0 ] || chown "$owner" "$data"
pgport=$((port + 1000))
pass="$data/pgpass"
if [ ! -f "$data/pg/PG_VERSION" ]; then
  echo "serve.sh: making the database cluster in $data/pg"
  pw=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
  umask 077
  printf '%s\n' "$pw" > "$data/pw.tmp"
  [ "$(id -u)" -ne 0 ] || chown "$owner" "$data/pw.tmp"
  "${as[@]}" "$pgbin/initdb" -D "$data/pg" -U tufton --auth=scram-sha-256 --pwfile="$data/pw.tmp" -E UTF8 --locale=C >"$data/initdb.log"
  rm -f "$data/pw.tmp"
  printf '127.0.0.1:*:*:tufton:%s\n' "$pw" > "$pass"  # libpq reads it; never on a command line
  chmod 600 "$pass"
fi
export PGPASSFILE="$pass"

pids=()
stop() {
  trap - INT TERM EXIT
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  "${as[@]}" "$pgbin/pg_ctl" -D "$data/pg" -m fast -w stop >/dev/null 2>&1 || true
  echo "serve.sh: stopped"
}
trap 'stop; exit 0' INT TERM
trap stop EXIT

"${as[@]}" "$pgbin/pg_ctl" -D "$data/pg" -l "$data/postgres.log" -w \
  -o "-c listen_addresses=127.0.0.1 -c port=$pgport -c unix_socket_directories=$data/pg" start >/dev/null
db="host=127.0.0.1 port=$pgport user=tufton dbname=tufton"
if ! psql "$db" -Atc "SELECT 1" >/dev/null 2>&1; then
  psql "host=127.0.0.1 port=$pgport user=tufton dbname=postgres" -qc "CREATE DATABASE tufton" >/dev/null
fi

args=(--db "$db" --port "$port")
vargs=(--db "$db")
if [ $redis = 1 ]; then
  rport=$((port + 2000))
  redis-server --bind 127.0.0.1 --port "$rport" --save "" --appendonly no --dir "$data" >"$data/redis.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do redis-cli -p "$rport" ping >/dev/null 2>&1 && break; sleep 0.1; done
  args+=(--redis "127.0.0.1:$rport")
  vargs+=(--redis "127.0.0.1:$rport")
fi
build/server/tufton-server "${args[@]}" ${cors[@]+"${cors[@]}"} &
pids+=($!)
for i in $(seq "$workers"); do
  build/server/tufton-verify "${vargs[@]}" &
  pids+=($!)
done
sleep 0.5
echo "serve.sh: give the game --service http://127.0.0.1:$port/ (Ctrl+C stops the service)"
wait "${pids[@]}"
