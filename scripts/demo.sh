#!/usr/bin/env bash
# The demo command: installs dependencies, builds widget-host and renders the widget gallery.
# Usage: scripts/demo.sh [out-dir]   (default: demo-out; build directory: build)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-demo-out}"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target widget-host
build/host/widget-host demo --out "$out"
echo "Open $(realpath "$out")/index.html in a browser to see the gallery."
