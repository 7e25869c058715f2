#!/usr/bin/env bash
# ctest entry for a page test in headless Chromium (gallery.mjs, studio.mjs). Exit 77 (skipped) when node
# or chromium is missing.
# Usage: run-browser-test.sh SCRIPT.mjs WIDGET-HOST [ARGUMENTS...]
set -euo pipefail
script="$1"
host="$(realpath "$2")"
shift 2
cd "$(dirname "$0")"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "SKIPPED: node and npm are needed for the browser test (scripts/install-deps.sh installs them)"
  exit 77
fi
browser="${CHROMIUM:-$(command -v chromium || true)}"
if [ -z "$browser" ]; then
  echo "SKIPPED: chromium is needed for the browser test (scripts/install-deps.sh installs it)"
  exit 77
fi
if [ ! -f node_modules/playwright-core/package.json ]; then
  # The browser driver comes from the npm registry; without it the gallery cannot be driven.
  if ! npm ci --no-audit --no-fund --loglevel=error; then
    echo "SKIPPED: playwright-core could not be installed from the npm registry (npm ci failed)"
    exit 77
  fi
fi
CHROMIUM="$browser" exec node "$script" "$host" "$@"
