#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14, ASan + UBSan) and runs each over its seed corpus for a short
# fixed time. New inputs go to a scratch directory, never into the repository's corpus; a crashing input
# is kept in the build directory (crash-*, leak-*, timeout-*).
# Usage: scripts/test-fuzz.sh [build-dir] [seconds per target]   (defaults: build-sanitize, 20)
# The build directory is configured as for scripts/test-sanitize.sh (scripts/configure-sanitize.sh), so
# both share one build.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-sanitize}"
seconds="${2:-20}"

scripts/configure-sanitize.sh "$build"
cmake --build "$build" -j "$(nproc)" --target fuzz

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# fuzz_one NAME CORPUS: one target for its time; its report in $scratch/NAME.out, its result in
# $scratch/NAME.status.
fuzz_one() {
  local name="$1" corpus="$2" result=0
  mkdir -p "$scratch/$name"
  if ! "$build/fuzz/fuzz_$name" "$scratch/$name" "$corpus" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -timeout=25 -artifact_prefix="$build/" -print_final_stats=1 \
      > "$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    result=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$scratch/$name.log" || true
  fi > "$scratch/$name.out"
  echo "$result" > "$scratch/$name.status"
}

# A libFuzzer process uses one core: as many targets run at once as there are cores, each for its full
# time, and their reports are printed in order afterwards.
names=()
for corpus in fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
    sleep 0.2
  done
  fuzz_one "$name" "$corpus" &
done
wait

status=0
for name in "${names[@]}"; do
  echo "fuzz: $name for ${seconds}s"
  cat "$scratch/$name.out"
  if [ "$(cat "$scratch/$name.status" 2>/dev/null)" != 0 ]; then
    echo "fuzz: $name FAILED" >&2
    status=1
  fi
done
exit $status
