#!/usr/bin/env bash
# Prints the contrast table of docs/widgets.md: every sample illustration `app seed` writes, drawn as
# today's opened word in the word-of-the-day widget's three families at scale 2, measured by
# contrast-check (tests/support/Contrast.h). One row per illustration; per family the lowest ratio of
# the large texts (the lemma, the streak count) and of the other texts.
# Usage: scripts/contrast-figures.sh [build-dir]   (default: build; widget-host and contrast-check built)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
host="$build/host/widget-host"
check="$build/tests/contrast-check"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() { "$host" --containers "$work/containers" --now 2026-03-02T09:00:00Z --tz UTC "$@"; }

run app seed >/dev/null
words="$(run app get WordOfTheDay)"
lemmas="$(printf '%s' "$words" | python3 -c 'import json, sys; print(" ".join(w["lemma"] for w in json.load(sys.stdin)))')"
pictures=()
for lemma in $lemmas; do
  today="$(printf '%s' "$words" | python3 -c '
import json, sys
words = json.load(sys.stdin)
today = words[-1]
today["illustrationUrl"] = next(w["illustrationUrl"] for w in words if w["lemma"] == sys.argv[1])
today["isOpened"] = True
today["openedShortDate"] = today["shortDate"]
print(json.dumps(today))' "$lemma")"
  run app put WordOfTheDay "$today" --update >/dev/null
  for family in systemSmall systemMedium systemLarge; do
    run render WordOfTheDayWidget --family "$family" --scale 2 -o "$work/$lemma-$family.png" \
      --tree "$work/$lemma-$family.json" >/dev/null
    pictures+=("$work/$lemma-$family.png" "$work/$lemma-$family.json")
  done
done
status=0
"$check" --per-picture "${pictures[@]}" >"$work/figures" || status=$?
echo "| illustration | small | medium | large |"
echo "|---|---|---|---|"
awk -F'\t' '{
  split($1, name, "-"); sub(/\.png$/, "", name[2])
  cell[name[1], name[2]] = $2 " / " $3
  if (!(name[1] in seen)) { seen[name[1]] = 1; order[++n] = name[1] }
} END {
  for (i = 1; i <= n; i++) {
    w = order[i]
    printf "| %s | %s | %s | %s |\n", w, cell[w, "systemSmall"], cell[w, "systemMedium"], cell[w, "systemLarge"]
  }
}' "$work/figures"
exit "$status"
