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
pids=()
for r in "${runs[@]}"; do
  # Each run gets its own temporary folder, so the runs side by side never share a file.
  mkdir -p "$logs/${r%%:*}.tmp" && chmod 1777 "$logs/${r%%:*}.tmp"
  # shellcheck disable=SC2086
  TMPDIR="$logs/${r%%:*}.tmp" TEST_TMPDIR="$logs/${r%%:*}.tmp" build/tufton_tests ${r#*:} >"$logs/${r%%:*}.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!runs[@]}"; do
  name=${runs[$i]%%:*}
  if wait "${pids[$i]}"; then
    echo "tufton_tests as one process ($name): passed"
  else
    echo "tufton_tests as one process ($name): FAILED"
    grep -E "^\[  FAILED|Failure|Segmentation|Aborted" "$logs/$name.log" | head -20 || tail -20 "$logs/$name.log"
    status=1
  fi
done
exit $status
