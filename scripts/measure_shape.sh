#!/usr/bin/env bash
# Measures zorv-shape beside baselines in the same run. A measurement, not a test.
# - render: the whole command on a full figure (499 entries), six turns at distance 3000, both
#   builds, at the monitor's shape and with square pixels, and on a dense one (499 lines in three
#   colours over the whole screen, at the monitor's shape); beside it, interleaved, svg of the
#   same view (the same start, reading, turns and redraw: only the output differs). Goal at the
#   monitor's shape: a median of at most 15 ms (ZORV) and 25 ms (ZORVH).
# - PNG encoding alone (zorv_bench): the palette PNG beside the same picture as 24-bit RGB the
#   way it was written before, on a busy screen of each build and the text screen (F12).
# - from-obj on models at the 64 MiB limit: peak memory (/usr/bin/time) beside the same command
#   on a small model; goal: under 64 MB each. The models: p elements of 1000 references, one l
#   of 33 million, 16 million "p 1", nothing but vertices (8 million, the most a file holds),
#   and 2.5 million distinct vertices with one l over them (the most positions and edges).
#
# usage: scripts/measure_shape.sh [BIN_DIR] [RUNS]   (defaults: build/release, 10)
# Needs: python3, /usr/bin/time (Debian's time).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
bin_dir="${1:-build/release}"
runs="${2:-10}"

exec python3 - "$bin_dir" "$runs" <<'EOF_PY'
import math, os, re, statistics, subprocess, sys, tempfile, time

bin_dir, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
shape = os.path.join(bin_dir, "zorv-shape")
bench = os.path.join(bin_dir, "bench", "zorv_bench")


def spread(values):
    return f"{min(values):6.1f} {statistics.median(values):6.1f} {max(values):6.1f}"


DEVNULL = os.open(os.devnull, os.O_WRONLY)


def timed(command):
    """Wall time and the processor time the command took (user and system), in ms."""
    # posix_spawn: the least a start can cost from here.
    actions = [(os.POSIX_SPAWN_DUP2, DEVNULL, 1)]
    start = time.perf_counter()
    pid = os.posix_spawn(command[0], command, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if status != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return elapsed, (usage.ru_utime + usage.ru_stime) * 1000


def peak_mb(command):
    done = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True, text=True)
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
    said = [l for l in done.stderr.splitlines() if l.startswith("zorv-shape:")]
    return int(peak.group(1)) / 1024, done.returncode, said[0] if said else ""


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
    print(subprocess.run([shape, "info", figure], check=True, capture_output=True, text=True).stdout.splitlines()[1])

    # 499 lines in the three colours across the whole screen, as measure_idle.sh draws them: the
    # densest picture, the PNG's hardest.
    dense = os.path.join(work, "DENSE.SHP")
    rows = [" 500 "] + [f" {1 + i % 3} {round(140 * math.cos(i * 2.39996))} "
                        f"{round(90 * math.sin(i * 2.39996 * 1.3))} {(i % 9) * 10 - 40} " for i in range(1, 500)]
    data = ("\r\n".join(rows + [" 0  0  0  0 "]) + "\r\n").encode() + b"\x1a"
    with open(dense, "wb") as f:
        f.write(data + b"\x1a" * ((-len(data)) % 128))

    print(f"\nrender, whole command (ms: min median max of {runs}), beside svg of the same view;"
          "\n  wall time, then processor time (which a busy machine stretches less)")
    out, svg = os.path.join(work, "out.png"), os.path.join(work, "out.svg")
    turned = ["--turn", "xyzxyz", "--distance", "3000"]
    cases = [(build, name, [shown, "--build", build] + view) for build in ("ZORV", "ZORVH")
             for name, shown, view in (("monitor shape", figure, turned),
                                       ("square pixels", figure, turned + ["--square-pixels"]),
                                       ("dense figure", dense, []))]
    for build, name, view in cases:
        png_times, svg_times = [], []
        for _ in range(runs):
            png_times.append(timed([shape, "render"] + view[:1] + ["--png", out] + view[1:]))
            svg_times.append(timed([shape, "svg"] + view[:1] + ["--out", svg] + view[1:]))
        for which, label in ((0, "wall"), (1, "cpu ")):
            png, svgs = [t[which] for t in png_times], [t[which] for t in svg_times]
            ratio = statistics.median(p / s for p, s in zip(png, svgs))
            print(f"  {build:5} {name:13} {label} render {spread(png)}   svg {spread(svgs)}   "
                  f"ratio {ratio:4.2f}   {os.path.getsize(out):6d} bytes", flush=True)

    if os.path.exists(bench):
        print("\nPNG encoding alone (ms: min median max), palette beside 24-bit RGB as before")
        done = subprocess.run([bench, "--benchmark_filter=Png", f"--benchmark_repetitions={max(runs, 3)}",
                               "--benchmark_format=csv"], check=True, capture_output=True, text=True)
        times = {}
        for line in done.stdout.splitlines():
            fields = line.split(",")
            if len(fields) > 3 and fields[0].startswith('"') and "_" not in fields[0].split("/")[-1]:
                times.setdefault(fields[0].strip('"'), []).append(float(fields[2]) / 1e6 if fields[4] == "ns" else
                                                                  float(fields[2]))
        for which, label in (("0", "ZORV drawing"), ("1", "ZORVH drawing"), ("2", "text screen")):
            palette, rgb = times.get(f"palettePng/{which}", []), times.get(f"rgbPngAsBefore/{which}", [])
            if palette and rgb:
                print(f"  {label:13}  palette {spread(palette)}   RGB {spread(rgb)}   "
                      f"ratio {statistics.median(palette) / statistics.median(rgb):4.2f}")

    print("\nfrom-obj peak memory on 64 MiB models (MB), beside a small model's")
    limit = 64 << 20

    def fill(name, head, unit, tail=""):
        path = os.path.join(work, name)
        with open(path, "w") as f:
            f.write(head)
            f.write(unit * ((limit - len(head) - len(tail)) // len(unit)))
            f.write(tail)
        return path

    def over_distinct(name, count):
        """count distinct vertices, then one l through them in turn up to the limit."""
        path = os.path.join(work, name)
        with open(path, "w") as f:
            size = f.write("".join(f"v {i} 0 0\n" for i in range(count))) + f.write("l")
            refs = " " + " ".join(str(i + 1) for i in range(count))
            while size + len(refs) < limit:
                size += f.write(refs)
            f.write("\n")
        return path

    vertices = "".join(f"v {i} {i % 17} 0\n" for i in range(1000))
    models = [
        ("p references", fill("p_refs.obj", vertices, "p " + " ".join(str(i + 1) for i in range(1000)) + "\n")),
        ("one l of 33 million", fill("long_l.obj", "v 0 0 0\nv 1 0 0\nl", " 1 2", "\n")),
        ("16 million p 1", fill("p_lines.obj", "v 0 0 0\n", "p 1\n")),
        ("vertices only", fill("vertices.obj", "", "v 0 0 0\n")),
        ("2.5M vertices, one l", over_distinct("distinct.obj", 2_500_000)),
    ]
    small, _, _ = peak_mb([shape, "from-obj", model, "--out", os.path.join(work, "S.SHP")])
    print(f"  {'the spiral (small)':22} {small:6.1f}")
    for name, path in models:
        peak, status, said = peak_mb([shape, "from-obj", path, "--out", os.path.join(work, "M.SHP")])
        print(f"  {name:22} {peak:6.1f}  exit {status}  {said[:90]}", flush=True)
EOF_PY
