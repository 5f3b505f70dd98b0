#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Without a display (and without
# arguments of your own) the autopilot plays the first levels headless, on a throwaway
# data folder so your progress is untouched. Arguments go to the game
# (see `build/release/tumbleroo --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  data="$(mktemp -d)"
  trap 'rm -rf "$data"' EXIT
  build/release/tumbleroo --headless --autoplay --levels 1-8 --data-dir "$data"
  exit $?
fi
exec build/release/tumbleroo "$@"
