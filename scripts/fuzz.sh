#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
targets=()
for src in fuzz/fuzz_*.cpp; do targets+=(--target "$(basename "$src" .cpp)"); done
bash scripts/build.sh fuzz "${targets[@]}"
shopt -s nullglob
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzz: $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" 2>&1 | tail -n 3
done
