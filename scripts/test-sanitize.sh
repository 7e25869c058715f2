#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang 14) and runs them.
# Any sanitizer report fails the run: ASan and UBSan halt on the first error, LeakSanitizer reports
# leaks at exit (with tests/lsan.supp for the known false reports). The same build directory also holds
# the fuzz targets (scripts/test-fuzz.sh), so the libraries are compiled once for both.
# Usage: scripts/test-sanitize.sh [build-dir]   (default: build-sanitize)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-sanitize}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DWOTD_SANITIZE=ON -DWOTD_BUILD_FUZZ=ON -DWOTD_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
