#!/usr/bin/env bash
# Whole-process figures: wall time, CPU time and peak resident memory (/usr/bin/time -v) of widget-host
# commands and of one full refresh in one process, against a seeded container. Prints a Markdown table;
# each row is the median of RUNS runs (default 5) by wall time, with the largest peak memory of those runs.
# Peak RSS counts every resident page, the shared libraries' clean code pages included (about 20 MB for
# this program before it does anything); "private dirty" is the memory the process alone has written
# (heap, surfaces, relocated library data), the part a phone's widget budget counts. It is sampled every
# few milliseconds from /proc/PID/smaps_rollup in one more run, so a short spike can be missed.
# Then start-up beside the `sqlite3` command-line shell answering a query on the same database file: each
# widget-host command and the query run in turn (A B A B ...), STARTUP_RUNS times each (default 15), and
# the table gives the median CPU time (user + system, from wait4, to the microsecond) of each and the
# median of the pairwise ratios.
# Usage: bench/whole-process.sh [build-dir]   (default: build; builds widget-host and bench_full_refresh)
#        STARTUP_ONLY=1 bench/whole-process.sh   only the start-up table (builds only widget-host)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${RUNS:-5}"
now="2026-03-02T09:00:00+01:00"
zone="Europe/Berlin"

if [ -n "${STARTUP_ONLY:-}" ]; then
  cmake --build "$build" -j2 --target widget-host >/dev/null
else
  cmake --build "$build" -j2 --target widget-host bench_full_refresh >/dev/null
fi
host="$build/host/widget-host"
refresh="$build/bench/bench_full_refresh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
containers="$tmp/containers"
"$host" --containers "$containers" --now "$now" --tz "$zone" app seed >/dev/null

# measure LABEL COMMAND...: one table row.
measure() {
  local label="$1"
  shift
  : >"$tmp/rows"
  for _ in $(seq "$runs"); do
    if ! /usr/bin/time -v -o "$tmp/time" "$@" >"$tmp/out" 2>"$tmp/err"; then
      echo "failed: $*" >&2
      cat "$tmp/err" >&2
      exit 1
    fi
    awk -F': ' '
      /Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; wall = s }
      /User time/ { user = $2 } /System time/ { sys = $2 }
      /Maximum resident set size/ { rss = $2 }
      END { printf "%.0f %.0f %d\n", wall * 1000, (user + sys) * 1000, rss }' "$tmp/time" >>"$tmp/rows"
  done
  "$@" >/dev/null 2>&1 &
  local pid=$! dirty=0 now
  while now=$(awk '/^Private_Dirty/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null) && [ -n "$now" ]; do
    if [ "$now" -gt "$dirty" ]; then dirty=$now; fi
    sleep 0.002
  done
  wait "$pid" || true
  sort -n "$tmp/rows" | awk -v label="$label" -v dirty="$dirty" '
    { wall[NR] = $1; cpu[NR] = $2; if ($3 > rss) rss = $3 }
    END { m = int((NR + 1) / 2)
          printf "| %s | %d ms | %d ms | %.1f MB | %.1f MB |\n", label, wall[m], cpu[m], rss / 1024, dirty / 1024 }'
}

echo "Machine: $(nproc) cores, $(awk '/model name/ { sub(/.*: /, ""); print; exit }' /proc/cpuinfo); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
if [ -z "${STARTUP_ONLY:-}" ]; then
  echo "| Process | Wall (median of $runs) | CPU (user + system) | Peak RSS | Peak private dirty (sampled) |"
  echo "|---|---|---|---|---|"
  measure "\`widget-host --help\` (start-up floor)" "$host" --help
  measure "\`widget-host widgets\`" "$host" widgets
  kinds=$("$host" widgets | python3 -c 'import json, sys; print("\n".join(w["kind"] for w in json.load(sys.stdin)))')
  for kind in $kinds; do
    measure "\`widget-host timeline $kind\` (every family)" \
      "$host" --containers "$containers" --now "$now" --tz "$zone" timeline "$kind"
  done
  measure "\`widget-host render\` large word of the day, scale 3" \
    "$host" --containers "$containers" --now "$now" --tz "$zone" render \
    "$(echo "$kinds" | head -1)" --family systemLarge --scale 3 -o "$tmp/one.png"
  measure "full refresh: every widget and family, timeline + PNG at scale 3, one process" \
    "$refresh" "$containers" "$tmp/refresh" "$now" "$zone"
  measure "\`widget-host demo\` (every request and appearance, scale 2; filmstrips over a day)" \
    "$host" --containers "$containers" --now "$now" --tz "$zone" demo --out "$tmp/demo"
fi

# startup LABEL COMMAND...: one row of the start-up table, the command against the sqlite3 query.
database="$(find "$containers" -name default.sqlite | head -1)"
query=(sqlite3 "$database" 'SELECT "shortDate", "lemma" FROM "WordOfTheDay" ORDER BY "shortDate" DESC LIMIT 7')
startup() {
  local label="$1"
  shift
  python3 - "$label" "${STARTUP_RUNS:-15}" "${#query[@]}" "${query[@]}" "$@" <<'PY'
import os, statistics, subprocess, sys
label, runs, n = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
baseline, command = sys.argv[4:4 + n], sys.argv[4 + n:]

def cpu(argv):
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(argv)}")
    return (usage.ru_utime + usage.ru_stime) * 1000

cpu(command), cpu(baseline)  # warm the page cache
pairs = [(cpu(command), cpu(baseline)) for _ in range(runs)]
a = statistics.median(p[0] for p in pairs)
b = statistics.median(p[1] for p in pairs)
ratio = statistics.median(p[0] / p[1] for p in pairs)
print(f"| {label} | {a:.1f} ms | {b:.1f} ms | {ratio:.1f}x |")
PY
}
echo
echo "Start-up beside \`sqlite3\` on the same file (median CPU time of ${STARTUP_RUNS:-15} runs each, in turn):"
echo
echo "| Process | CPU (user + system) | \`sqlite3\` query | Ratio (median of pairs) |"
echo "|---|---|---|---|"
startup "\`widget-host --help\`" "$host" --help
startup "\`widget-host --version\`" "$host" --version
startup "\`widget-host app pref get sharedTodayAnimation\`" \
  "$host" --containers "$containers" app pref get sharedTodayAnimation
startup "\`widget-host app get WordOfTheDay 20260302\`" \
  "$host" --containers "$containers" app get WordOfTheDay 20260302
startup "\`widget-host timeline WordOfTheDayWidget\` (every family)" \
  "$host" --containers "$containers" --now "$now" --tz "$zone" timeline WordOfTheDayWidget
echo
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
