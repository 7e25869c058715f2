#!/usr/bin/env bash
# The installed programs on their own: installs the build into a temporary prefix, moves the build tree
# and the source tree's assets out of the way, and runs `widget-host demo` from the installed program in
# an unrelated folder with the gallery check on it (headless Chromium; without node or chromium, the demo
# alone, with every picture the gallery names present). Everything is put back on exit.
# Usage: scripts/test-installed.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree="$(pwd)"
build="$(realpath "${1:-build}")"

work="$(mktemp -d)"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

restore() {
  [ -e "$work/build" ] && mv "$work/build" "$build"
  [ -e "$work/assets" ] && mv "$work/assets" "$source_tree/assets"
  rm -rf "$work"
}
trap restore EXIT
mv "$build" "$work/build"
mv "$source_tree/assets" "$work/assets"

elsewhere="$work/elsewhere"
mkdir -p "$elsewhere/home"
cd "$elsewhere"
# An environment that names nothing of the build or the source tree.
installed() { env -i PATH=/usr/bin:/bin HOME="$elsewhere/home" "$@"; }

installed "$prefix/bin/widget-host" --version
status=0
installed CHROMIUM="${CHROMIUM:-}" "$source_tree/tests/browser/run-browser-test.sh" gallery.mjs "$prefix/bin/widget-host" \
  || status=$?
if [ "$status" -eq 77 ]; then
  installed "$prefix/bin/widget-host" demo --out gallery
  missing=0
  for picture in $(grep -o '<img src="[^"]*"' gallery/index.html | cut -d'"' -f2); do
    [ -f "gallery/$picture" ] || { echo "missing picture: $picture"; missing=1; }
  done
  [ "$missing" -eq 0 ]
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi

# Without its drawing module, an installed program still answers what needs no drawing, and a picture
# fails in one line that names the module, leaving no file.
module="$prefix/lib/WordOfTheDayWidgets/libwotd-drawing.so"
mv "$module" "$work/module.so"
installed "$prefix/bin/widget-host" --containers "$elsewhere/containers" timeline LockscreenWidget >/dev/null
if installed "$prefix/bin/widget-host" --containers "$elsewhere/containers" \
    render LockscreenWidget --family accessoryRectangular -o nomodule.png 2>"$work/err"; then
  echo "render without the drawing module succeeded"; exit 1
fi
grep -q "cannot load libwotd-drawing.so" "$work/err" || { cat "$work/err"; exit 1; }
[ "$(wc -l <"$work/err")" -eq 1 ] || { cat "$work/err"; exit 1; }
[ ! -e nomodule.png ] || { echo "render without the drawing module left nomodule.png"; exit 1; }
mv "$work/module.so" "$module"
echo "installed programs: demo and gallery fine with the build tree and the source assets moved away;"
echo "without the drawing module, timelines answer and a render fails cleanly"
