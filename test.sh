#!/usr/bin/env bash
# Builds the game and its tests (installing what is missing) and runs every test: each test
# in a process of its own through ctest, then the whole test binary as one process, in
# order and shuffled with fixed seeds, so a test that leaves the process changed shows.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
[ $# -gt 0 ] && exit 0  # a filtered ctest run asks for nothing more

logs=$(mktemp -d)
chmod 755 "$logs"  # tests that drop to another user still reach their temporary files
trap 'rm -rf "$logs"' EXIT
runs=("in-order:" "shuffled-seed-1:--gtest_shuffle --gtest_random_seed=1" "shuffled-seed-2:--gtest_shuffle --gtest_random_seed=2")
# The online service's tests (their own binary, where the service is built) likewise.
if [ -x build/server/tufton_server_tests ]; then
  runs+=("service-in-order:" "service-shuffled-seed-1:--gtest_shuffle --gtest_random_seed=1")
else
  echo "online service tests: skipped, the service is not built (needs libboost1.81-dev, libpq-dev, libssl-dev)"
fi
pids=()
bins=()
for r in "${runs[@]}"; do
  # Each run gets its own temporary folder, so the runs side by side never share a file.
  mkdir -p "$logs/${r%%:*}.tmp" && chmod 1777 "$logs/${r%%:*}.tmp"
  bin=build/tufton_tests
  [[ $r == service-* ]] && bin=build/server/tufton_server_tests
  bins+=("${bin##*/}")
  # shellcheck disable=SC2086
  TMPDIR="$logs/${r%%:*}.tmp" TEST_TMPDIR="$logs/${r%%:*}.tmp" $bin ${r#*:} >"$logs/${r%%:*}.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!runs[@]}"; do
  name=${runs[$i]%%:*}
  if wait "${pids[$i]}"; then
    echo "${bins[$i]} as one process ($name): passed"
  else
    echo "${bins[$i]} as one process ($name): FAILED"
    grep -E "^\[  FAILED|Failure|Segmentation|Aborted" "$logs/$name.log" | head -20 || tail -20 "$logs/$name.log"
    status=1
  fi
done

# The browser build in headless chromium (tests/web/play.mjs), where this machine has what
# it needs; otherwise one line says what is missing. TUFTON_SKIP_WEB=1 skips it on purpose.
web_test() {
  if [ -n "${TUFTON_SKIP_WEB:-}" ]; then
    echo "browser test: skipped (TUFTON_SKIP_WEB is set)"
    return 0
  fi
  local missing=()
  command -v em++ >/dev/null || missing+=(emscripten)
  [ -x "${CHROMIUM:-/usr/bin/chromium}" ] || missing+=(chromium)
  [ -f /usr/include/stb/stb_truetype.h ] || missing+=(libstb-dev)
  command -v node >/dev/null || missing+=(nodejs)
  [ -f cmake/Web.cmake ] || missing+=("the browser target (cmake/Web.cmake)")
  if [ ${#missing[@]} -gt 0 ]; then
    echo "browser test: skipped, this machine has no ${missing[*]} (.ci/run installs them)"
    return 0
  fi
  if [ ! -d tests/web/node_modules/playwright-core ] &&
     ! npm ci --prefix tests/web --no-audit --no-fund >"$logs/npm.log" 2>&1; then
    echo "browser test: skipped, playwright-core cannot be installed (npm ci --prefix tests/web):"
    tail -3 "$logs/npm.log"
    return 0
  fi
  if ! ./web.sh --build-only >"$logs/web-build.log" 2>&1; then
    echo "browser test: FAILED, the browser build does not build:"
    grep -E "error|Error" "$logs/web-build.log" | head -20 || tail -20 "$logs/web-build.log"
    return 1
  fi
  # The page finds its buttons for the fingers through a probe the link must export.
  if ! grep -qF 'Module["_tufton_screen_of"]' build-web/tufton.js; then
    echo "browser test: skipped, the page has no screen probe (cmake/Web.cmake must export _tufton_screen_of)"
    return 0
  fi
  if node tests/web/play.mjs build-web --native build/tufton --shots build-web/test-shots >"$logs/web.log" 2>&1; then
    echo "browser test (headless chromium, touch): passed; pictures in build-web/test-shots"
  else
    echo "browser test (headless chromium, touch): FAILED"
    grep -v "^ok " "$logs/web.log" | head -20
    return 1
  fi
  # The page as a web app: saves, storage, offline, install, download failures, phone manners.
  if node tests/web/webapp.mjs build-web --shots build-web/test-shots >"$logs/webapp.log" 2>&1; then
    echo "browser test (the page as a web app): passed"
  else
    echo "browser test (the page as a web app): FAILED"
    grep -v "^ok " "$logs/webapp.log" | head -20
    return 1
  fi
  # The page against a real games service (PostgreSQL, server, verifier), where it is built.
  if [ ! -x build/server/tufton-server ] || [ ! -x build/server/tufton-verify ]; then
    echo "online browser test: skipped, the service is not built"
  elif node tests/web/online.mjs build-web --shots build-web/test-shots >"$logs/web-online.log" 2>&1; then
    echo "online browser test (the page's bot run verified on the World board): passed"
  else
    echo "online browser test: FAILED"
    grep -v "^ok " "$logs/web-online.log" | head -20
    return 1
  fi
}
web_test || status=1
exit $status
