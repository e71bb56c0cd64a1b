#!/usr/bin/env bash
# Builds the game (installing what is missing) and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
exec build/tufton "$@"
