#!/usr/bin/env bash
# Configures the clang 14 build that scripts/test-sanitize.sh and scripts/test-fuzz.sh share:
# AddressSanitizer and UndefinedBehaviorSanitizer, the libFuzzer targets, no benchmarks, warnings as
# errors. Both scripts configure the same way, so neither invalidates the other's objects.
# Usage: scripts/configure-sanitize.sh build-dir
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DWOTD_SANITIZE=ON -DWOTD_BUILD_FUZZ=ON -DWOTD_BUILD_BENCH=OFF -DWOTD_WERROR=ON "${launcher[@]}"
