#!/usr/bin/env bash
# Measures zorv-replay beside an earlier zorv-replay in the same run: keys per second (keys over
# the whole command's processor time, reading included) and peak memory (the largest resident
# size, from /usr/bin/time), for a million arrow keys, for a script of one-character keys at the
# 16 MiB limit (from a file and from standard input) and for one group that long. The two
# programs take turns, run by run, so that a change in the machine's load falls on both.
# A measurement, not a test: it prints figures and judges nothing.
#
# usage: scripts/measure_replay.sh [BIN_DIR] [BASELINE] [RUNS]   (defaults: build/release,
#        15561f4, 3). BASELINE is a zorv-replay program, or a git revision whose zorv-replay is
#        built for the run (15561f4: the last one that held the whole script as keys).
# Needs: python3, /usr/bin/time (Debian's time package), cmake and a compiler for a revision.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
zorv_ensure_packages time
bin_dir="${1:-build/release}"
baseline="${2:-15561f4}"
runs="${3:-3}"

work="$(mktemp -d /tmp/zorv-measure-replay.XXXXXX)"
trap 'rm -rf "$work"' EXIT
if [ -x "$baseline" ] && [ -f "$baseline" ]; then
  baseline_program="$(realpath "$baseline")"
else
  echo "building zorv-replay of $baseline for the baseline" >&2
  mkdir "$work/src"
  git archive "$baseline" | tar -x -C "$work/src"
  cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_WITH_TESTS=OFF \
    -DZORV_WITH_BENCH=OFF -DZORV_WITH_SDL=OFF >/dev/null
  cmake --build "$work/build" -j 8 --target zorv-replay >/dev/null
  baseline_program="$work/build/zorv-replay"
fi

python3 - "$(realpath "$bin_dir")/zorv-replay" "$baseline_program" "$runs" "$work" <<'EOF_PY'
import os, statistics, subprocess, sys

program, baseline, runs, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
limit = 16 * 1024 * 1024


def write(name, text):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(text)
    return path


# Each script leaves the help screen with its first key, then works on the drawing screen.
arrow_keys = 1_000_000
arrows = write("arrows.keys", '" "\n' + "<Left> <Right>\n" * (arrow_keys // 2))
# Lines of 76 one-character keys (the move rate up and down) to just under the limit.
line = '"' + "+-" * 38 + '"\n'
lines = (limit - 40) // len(line)
chars = write("chars.keys", '" "\n' + line * lines)
group = write("group.keys", '" " [\n' + line * lines + "]\n")
line_keys = 76 * lines + 1

cases = [("1,000,000 arrow keys", arrows, arrow_keys + 1, False),
         ("16 MiB of one-character keys", chars, line_keys, False),
         ("the same from standard input", chars, line_keys, True),
         ("one group of 16 MiB", group, line_keys, False)]


def run(replay, build, script, stdin):
    command = ["/usr/bin/time", "-f", "%U %S %M", replay, "--build", build, "--keys", "-" if stdin else script]
    with open(script, "rb") if stdin else open(os.devnull, "rb") as source:
        done = subprocess.run(command, stdin=source, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, cwd=work)
    if done.returncode != 0:
        sys.exit(f"{replay} ended with {done.returncode}: {done.stderr.strip()}")
    user, system, peak_kb = done.stderr.split()[-3:]
    return float(user) + float(system), int(peak_kb) / 1024


def spread(values, digits=1):
    return " / ".join(f"{v:,.{digits}f}" for v in (min(values), statistics.median(values), max(values)))


print(f"min / median / max over {runs} runs; baseline {baseline}")
for what, script, keys, stdin in cases:
    for build in ("ZORV", "ZORVH"):
        rate, peak, base_rate, base_peak = [], [], [], []
        for _ in range(runs):
            seconds, megabytes = run(program, build, script, stdin)
            rate.append(keys / seconds / 1e6)
            peak.append(megabytes)
            seconds, megabytes = run(baseline, build, script, stdin)
            base_rate.append(keys / seconds / 1e6)
            base_peak.append(megabytes)
        ratio = [a / b for a, b in zip(rate, base_rate)]
        print(f"{what:30} {build:5}  million keys/s {spread(rate, 2)}  baseline {spread(base_rate, 2)}"
              f"  ratio {spread(ratio, 2)}  |  peak MB {spread(peak)}  baseline {spread(base_peak)}",
              flush=True)
EOF_PY
