#!/usr/bin/env bash
# Builds the browser version of the game into build-web/ and serves it for a person to open.
#   ./web.sh                     build, then serve it on http://127.0.0.1:8018/
#   ./web.sh --bind 0.0.0.0      serve it to the network too (open it from a phone)
#   ./web.sh --port N            another port
#   ./web.sh --build-only        build, serve nothing (tests, CI)
# Needs Debian's emscripten (apt-get install emscripten libstb-dev); the first build also
# builds the small desktop tool that draws the art.
set -euo pipefail
cd "$(dirname "$0")"

serve=1
serve_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --bind|--port) [ $# -ge 2 ] || { echo "web.sh: $1 needs a value" >&2; exit 2; }
                   serve_args+=("$1" "$2"); shift ;;
    --bind=*|--port=*) serve_args+=("$1") ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

if ! command -v emcmake >/dev/null || ! command -v em++ >/dev/null; then
  echo "web.sh: emscripten is not installed (sudo apt-get install emscripten libstb-dev)" >&2
  exit 1
fi
# Debian's emscripten finds its JavaScript tools there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

if [ ! -f build-web/CMakeCache.txt ]; then
  launcher=()
  # ccache keeps a rebuild (and CI's second build) to the files that changed.
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  emcmake cmake -S . -B build-web "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
fi
# TUFTON_WERROR=ON (as CI sets it) makes every compiler warning an error here too.
cmake build-web -DTUFTON_WERROR="${TUFTON_WERROR:-OFF}" >/dev/null
cmake --build build-web -j"${JOBS:-4}"

if [ "$serve" = 1 ]; then
  exec python3 tools/web_serve.py build-web "${serve_args[@]}"
fi
