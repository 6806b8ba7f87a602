#!/usr/bin/env bash
# Measures the program's own drawing work beside plain loops doing the same visible work, in one
# process (zorv_bench, the two interleaved in short runs in each repetition, so that a change in
# the machine's load falls on both): a full redraw of 499 long lines, a turn with its redraw, and one idle pass of
# the edit loop against formatting the status row with snprintf and placing its glyphs from a
# byte table. Prints min / median / max of each and of the ratios, repetition by repetition.
# A measurement, not a test: it prints figures and judges nothing.
#
# usage: scripts/measure_drawing.sh [BIN_DIR] [REPETITIONS]   (defaults: build/release, 20)
# Needs: python3 and a build with the benchmarks (ZORV_WITH_BENCH, on in the release preset).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
bin_dir="${1:-build/release}"
repetitions="${2:-20}"

exec python3 - "$bin_dir" "$repetitions" <<'EOF_PY'
import json, os, statistics, subprocess, sys

bin_dir, repetitions = os.path.abspath(sys.argv[1]), int(sys.argv[2])
bench = os.path.join(bin_dir, "bench", "zorv_bench")
pairs = [("fullRedraw", "plainLoopRedraw", "full redraw, 499 long lines"),
         ("turnWithRedraw", "plainLoopTurn", "turn with its redraw"),
         ("idleEditLoopPass", "plainLoopStatusRow", "idle edit-loop pass")]
# One process for each pair and build and repetition, the two interleaved in short runs at
# random (nine of each): the median of each is the repetition's figure, so that a change in the
# machine's load falls on both and a burst of it on neither.
times = {}
for repetition in range(repetitions):
    for measured, baseline, _ in pairs:
        for arg in ("0", "1"):
            out = subprocess.run([bench, f"--benchmark_filter=^({measured}|{baseline})/{arg}$",
                                  "--benchmark_min_time=0.02", "--benchmark_repetitions=9",
                                  "--benchmark_enable_random_interleaving=true",
                                  "--benchmark_format=json"],
                                 check=True, capture_output=True, text=True).stdout
            runs = {}
            for run in json.loads(out)["benchmarks"]:
                if run.get("run_type") == "iteration":
                    # The CPU time of one pass in microseconds.
                    runs.setdefault(run["run_name"], []).append(run["cpu_time"] / 1000)
            for name, values in runs.items():
                times.setdefault(name, []).append(statistics.median(values))


def spread(values, unit=""):
    return f"{min(values):.2f} / {statistics.median(values):.2f} / {max(values):.2f}{unit}"


print(f"min / median / max over {repetitions} repetitions")
for measured, baseline, what in pairs:
    for arg, build in (("0", "ZORV"), ("1", "ZORVH")):
        a, b = times[f"{measured}/{arg}"], times[f"{baseline}/{arg}"]
        ratios = [x / y for x, y in zip(a, b)]
        print(f"{what:28} {build:5}  {spread(a, ' us'):>26}  plain loop {spread(b, ' us'):>26}  "
              f"ratio {spread(ratios)}", flush=True)
EOF_PY
