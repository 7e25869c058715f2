#!/usr/bin/env bash
# Regenerates the widget pictures in docs/images/widgets/: every widget in every family it supports,
# drawn from its timeline over a freshly seeded sample container at a fixed time, light appearance.
# Usage: scripts/docs-pictures.sh [build-dir]   (default: build; widget-host must be built there)
set -euo pipefail
cd "$(dirname "$0")/.."
host="${1:-build}/host/widget-host"
out=docs/images/widgets
containers="$(mktemp -d)"
trap 'rm -rf "$containers"' EXIT

run() { "$host" --containers "$containers" --now 2026-03-02T09:00:00Z --tz UTC "$@"; }

run app seed >/dev/null
mkdir -p "$out"
for kind in WordOfTheDayWidget DiscoverWidget ClassicWordOfTheDay; do
  for family in systemSmall systemMedium systemLarge; do
    run render "$kind" --family "$family" --scale 2 -o "$out/$kind-$family.png"
  done
done
for kind in LockscreenRandomWidget LockscreenWidget; do
  run render "$kind" --family accessoryRectangular --scale 2 -o "$out/$kind-accessoryRectangular.png"
done
echo "wrote $(ls "$out" | wc -l) pictures into $out"
