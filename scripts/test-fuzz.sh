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
status=0
for corpus in fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  mkdir -p "$scratch/$name"
  echo "fuzz: $name for ${seconds}s"
  if ! "$build/fuzz/fuzz_$name" "$scratch/$name" "$corpus" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -timeout=25 -artifact_prefix="$build/" -print_final_stats=1 \
      > "$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    echo "fuzz: $name FAILED" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$scratch/$name.log" || true
  fi
done
exit $status
