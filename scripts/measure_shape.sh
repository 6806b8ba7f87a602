#!/usr/bin/env bash
# Measures zorv-shape render on a full figure (499 entries, the most the point list holds): the
# wall-clock time of the whole command, from start to the written PNG, for both builds at the
# monitor's shape and with square pixels, with turns and a distance. A measurement, not a test.
#
# usage: scripts/measure_shape.sh [BIN_DIR] [RUNS]   (defaults: build/release, 10)
# Needs: python3.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
bin_dir="${1:-build/release}"
runs="${2:-10}"

exec python3 - "$bin_dir" "$runs" <<'EOF_PY'
import math, os, statistics, subprocess, sys, tempfile, time

bin_dir, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
shape = os.path.join(bin_dir, "zorv-shape")
with tempfile.TemporaryDirectory(prefix="zorv-measure-") as work:
    # A spiral of 499 vertices joined by one polyline: a point, then 498 lines across the screen.
    model = os.path.join(work, "spiral.obj")
    with open(model, "w") as f:
        for i in range(499):
            a = i * 0.31
            f.write(f"v {math.cos(a) * (20 + i / 4):.3f} {math.sin(a) * (20 + i / 4):.3f} {i / 2 - 120:.3f}\n")
        f.write("usemtl stroke2\nl " + " ".join(str(i + 1) for i in range(499)) + "\n")
    figure = os.path.join(work, "SPIRAL.SHP")
    subprocess.run([shape, "from-obj", model, "--out", figure], check=True)
    info = subprocess.run([shape, "info", figure], check=True, capture_output=True, text=True).stdout
    print(info.splitlines()[1])
    out = os.path.join(work, "out.png")
    for build in ("ZORV", "ZORVH"):
        for extra in ([], ["--square-pixels"]):
            command = [shape, "render", figure, "--png", out, "--build", build, "--turn", "xyzxyz",
                       "--distance", "3000"] + extra
            times = []
            for _ in range(runs):
                start = time.perf_counter()
                subprocess.run(command, check=True)
                times.append((time.perf_counter() - start) * 1000)
            shape_name = "square pixels" if extra else "monitor shape"
            print(f"{build:5} {shape_name:13}  median {statistics.median(times):6.1f} ms  "
                  f"worst {max(times):6.1f} ms  ({runs} runs)", flush=True)
EOF_PY
