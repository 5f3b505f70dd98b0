#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Without a display it runs headless.
# Extra arguments go to the game (see `build/release/tumbleroo --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ ! " ${args[*]-} " =~ " --headless " ]]; then
  args+=(--headless --seconds 30)
fi
exec build/release/tumbleroo "${args[@]}"
