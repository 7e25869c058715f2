#!/usr/bin/env bash
# The test command: installs dependencies, configures, builds and runs the whole test suite, then the
# installed programs away from the build and source trees, the sanitizer build of the suite and a short run
# of every fuzz target.
# Usage: scripts/test.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

scripts/install-deps.sh
# A compiler cache, when the machine has one, as the sanitizer build uses.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWOTD_WERROR=ON "${launcher[@]}"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# Installed into a temporary prefix, with the build tree moved away: the demo and its gallery check.
scripts/test-installed.sh "$build"

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer (clang), then every fuzz target
# for a short fixed time; both share one build directory.
scripts/test-sanitize.sh "$build-sanitize"
scripts/test-fuzz.sh "$build-sanitize" 20
