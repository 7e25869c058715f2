#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang 14) and runs them.
# Any sanitizer report fails the run: ASan and UBSan halt on the first error, LeakSanitizer reports
# leaks at exit (with tests/lsan.supp for the known false reports). The same build directory also holds
# the fuzz targets (scripts/test-fuzz.sh), so the libraries are compiled once for both.
# Usage: scripts/test-sanitize.sh [build-dir]   (default: build-sanitize)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-sanitize}"

scripts/configure-sanitize.sh "$build"
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# print_suppressions=0: the report of matched suppressions would add lines to the stderr tests count.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
