#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 20), as many at
# once as there are cores. Corpora grow in build/fuzz/corpus/<target>/; crash, leak and
# timeout inputs land in build/fuzz/artifacts/<target>/ and the full output in
# build/fuzz/logs/<target>.log. Prints one line per target; fails when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
names=()
targets=()
for src in fuzz/fuzz_*.cpp; do
  names+=("$(basename "$src" .cpp)")
  targets+=(--target "$(basename "$src" .cpp)")
done
bash scripts/build.sh fuzz "${targets[@]}"

run() {
  local name="$1"
  local corpus="build/fuzz/corpus/$name" artifacts="build/fuzz/artifacts/$name" log="build/fuzz/logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  local status=0
  "build/fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
  echo "$status" >"$log.status"
}

parallel="$(nproc)"
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run "$name" &
done
wait

failed=0
for name in "${names[@]}"; do
  log="build/fuzz/logs/$name.log"
  status="$(cat "$log.status")"
  # libFuzzer's last status line: "#N DONE cov: X ft: Y corp: Z/..." (or the last pulse).
  line="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  [ -n "$runs" ] || runs="$(echo "$line" | sed -E 's/^#([0-9]+).*/\1/')"
  cov="$(echo "$line" | sed -nE 's/.* cov: ([0-9]+).*/\1/p')"
  ft="$(echo "$line" | sed -nE 's/.* ft: ([0-9]+).*/\1/p')"
  corp="$(echo "$line" | sed -nE 's/.* corp: ([0-9]+).*/\1/p')"
  if [ "$status" -eq 0 ]; then
    verdict="ok"
  else
    failed=1
    artifact="$(sed -nE 's/.*Test unit written to (.*)$/\1/p' "$log" | tail -n 1)"
    verdict="FAILED (exit $status${artifact:+, input $artifact}; see $log)"
    tail -n 60 "$log" >&2
  fi
  echo "fuzz: $name ${seconds}s: ${runs:-?} runs, cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}: $verdict"
done
exit "$failed"
