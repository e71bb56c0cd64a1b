#!/usr/bin/env bash
# Takes a picture of what a player sees and hears of a build, to compare before and after a
# change that must not alter it (a refactor, speed work):
#   tools/baseline.sh [BUILD_DIR] OUT_DIR      then      diff -r OUT_A OUT_B
# It keeps the screen tour's pictures (as md5s) and, for seeded bot runs of each mode, the log
# without its wall-clock prefix, the final screenshot's md5 and the scores the run kept.
set -euo pipefail
build=build
if [ $# -ge 2 ]; then build=$1; shift; fi
out=${1:?usage: tools/baseline.sh [BUILD_DIR] OUT_DIR}
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
"$build/tufton_tour" "$work/tour" >/dev/null 2>&1
(cd "$work/tour" && md5sum -- *.png) >"$out/tour.md5"
frames=${BASELINE_FRAMES:-36000}
for mode in challenge easy insanity; do
  for seed in 3 7; do
    name=$mode-$seed
    "$build/tufton" --headless --mode "$mode" --autoplay --seed "$seed" --frames "$frames" \
      --profile "$work/$name" --screenshot "$work/$name.png" >/dev/null 2>&1 || echo "exit $?" >"$out/$name.exit"
    # The wall clock and the temporary folder go; the frame number stays.
    sed -E -e 's/\[[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}\]//' -e "s|$work|WORK|g" "$work/$name/tufton.log" >"$out/$name.log"
    md5sum <"$work/$name.png" >"$out/$name.png.md5"
    "$build/tufton" --scores --profile "$work/$name" >"$out/$name.scores" 2>&1 || true
  done
done
echo "baseline of $build written to $out"
