#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Preset: release (default) or asan.
# Tests run on every core this process may use (CTEST_PARALLEL_LEVEL overrides).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
bash scripts/setup.sh
bash scripts/build.sh "$preset"
ctest --preset "$preset" --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
