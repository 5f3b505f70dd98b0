#!/usr/bin/env bash
# Builds one preset: release (default), debug, asan or fuzz; further arguments go to
# `cmake --build` (e.g. --target NAME). Configures only when the build folder has not been
# configured yet or the presets changed: after that ninja re-runs CMake by itself when a
# CMakeLists.txt changes, and the CONFIGURE_DEPENDS globs notice added or removed files.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
shift || true
dir="build/$preset"
if [ ! -f "$dir/build.ninja" ] || [ CMakePresets.json -nt "$dir/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" "$@"
