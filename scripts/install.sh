#!/usr/bin/env bash
# Installs widget-host and widget-extension with their assets, documentation and manual page.
# Usage: scripts/install.sh [PREFIX]   (default: ~/.local; the programs go to PREFIX/bin)
#        scripts/install.sh --deb      builds a Debian package in build/ instead (then: apt install ./build/*.deb)
# Build directory: build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target widget-host widget-extension widget-host-manual
if [ "${1:-}" = "--deb" ]; then
  (cd build && cpack -G DEB)
else
  cmake --install build --prefix "${1:-$HOME/.local}"
fi
