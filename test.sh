#!/usr/bin/env bash
# Builds the game and its tests (installing what is missing) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
