#!/usr/bin/env bash
# Measures the whole test command beside an earlier one in the same run: scripts/test.sh on a
# fresh clone of this checkout's HEAD and on a fresh clone of BASELINE, taking turns run by run,
# so that a change in the machine's load falls on both. Prints each run's stage summary, then
# min / median / max of the whole command for each and the ratio of the medians.
# A measurement, not a test: it judges nothing. It runs the test command 2 x RUNS times (about
# five minutes each); as root, as CI does, for the install on a fresh Debian 12.
#
# usage: scripts/measure_test_command.sh [BASELINE] [RUNS]   (defaults: 8f21bdb, 2)
#        8f21bdb: the last revision whose test command ran its stages one after the other.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
baseline="${1:-8f21bdb}"
runs="${2:-2}"

work="$(mktemp -d "${TMPDIR:-/tmp}/zorv-measure-tests-XXXXXX")"
trap 'rm -rf "$work"' EXIT
declare -A revision=([now]="$(git rev-parse HEAD)" [baseline]="$(git rev-parse "$baseline")")
declare -A totals=([now]="" [baseline]="")

for run in $(seq 1 "$runs"); do
  order=(now baseline)
  [ $((run % 2)) -eq 0 ] && order=(baseline now)
  for kind in "${order[@]}"; do
    clone="$work/$kind"
    rm -rf "$clone"
    git clone -q "$PWD" "$clone"
    git -C "$clone" checkout -q "${revision[$kind]}"
    echo "== run $run, $kind (${revision[$kind]:0:7}), load average $(cut -d' ' -f1-3 /proc/loadavg)"
    log="$work/$kind-$run.log"
    if ! "$clone/scripts/test.sh" </dev/null >"$log" 2>&1; then
      tail -n 40 "$log"
      echo "the test command of $kind failed (above)" >&2
      exit 1
    fi
    sed -n '/^== summary/,$p' "$log"
    totals[$kind]+="$(sed -n 's/^  total *\([0-9]*\) s$/\1/p' "$log") "
  done
done

python3 - "${totals[now]}" "${totals[baseline]}" "${revision[baseline]:0:7}" <<'EOF_PY'
import statistics, sys
now, base = ([int(t) for t in arg.split()] for arg in sys.argv[1:3])
show = lambda ts: f"{min(ts)} / {statistics.median(ts):g} / {max(ts)} s"
print(f"test command: {show(now)} (min / median / max of {len(now)} runs), "
      f"baseline {sys.argv[3]} {show(base)}: {statistics.median(now) / statistics.median(base):.2f}x")
EOF_PY
