#!/usr/bin/env bash
# Measures both builds in a window under Xvfb: the time from start to the first frame showing the
# help screen, and the processor share of an idle window on the help screen and on the drawing
# screen (user + system time from /proc over a stretch of seconds). A measurement, not a test.
#
# usage: scripts/measure_idle.sh [BIN_DIR] [SECONDS] [SCALING...]
#   defaults: build/release, 10, every scaling mode (sharp nearest integer); "-" as SCALING
#   starts the programs without options (for builds older than the option).
# Needs: Xvfb, xdotool, import (ImageMagick), python3.
set -euo pipefail
cd "$(dirname "$0")/.."
bin_dir="${1:-build/release}"
seconds="${2:-10}"
shift $(( $# < 2 ? $# : 2 ))
modes=("${@:-sharp}")
[ $# -eq 0 ] && modes=(sharp nearest integer)

exec python3 - "$bin_dir" "$seconds" "${modes[@]}" <<'EOF'
import os, subprocess, sys, tempfile, time

bin_dir, seconds = os.path.abspath(sys.argv[1]), float(sys.argv[2])
modes = sys.argv[3:]
ticks = os.sysconf("SC_CLK_TCK")

def free_display():
    for n in range(99, 140):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise SystemExit("no free display number")

n = free_display()
xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while not os.path.exists(f"/tmp/.X11-unix/X{n}"):
    time.sleep(0.02)
env = dict(os.environ, DISPLAY=f":{n}")
env.pop("WAYLAND_DISPLAY", None)

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime

def share(pid):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)

def shows_something(window):
    raw = subprocess.run(["import", "-window", window, "-depth", "8", "gray:-"], env=env,
                         capture_output=True).stdout
    return any(raw[i] > 40 for i in range(0, len(raw), 7))

try:
    for mode, build in [(m, b) for m in modes for b in ("ZORV", "ZORVH")]:
        workdir = tempfile.mkdtemp(prefix="zorv-measure-")
        started = time.monotonic()
        options = [] if mode == "-" else ["--scaling", mode]
        proc = subprocess.Popen([os.path.join(bin_dir, build), *options], cwd=workdir, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = None
        first_frame = None
        while time.monotonic() - started < 20:
            if window is None:
                found = subprocess.run(["xdotool", "search", "--pid", str(proc.pid), "--name", f"^{build}( - .*)?$"],
                                       env=env, capture_output=True, text=True).stdout.split()
                window = found[0] if found else None
            if window and shows_something(window):
                first_frame = time.monotonic() - started
                break
            time.sleep(0.005)
        time.sleep(1)
        help_share = share(proc.pid)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
        subprocess.run(["xdotool", "key", "space"], env=env)
        time.sleep(1)
        drawing_share = share(proc.pid)
        proc.terminate()
        proc.wait()
        frame = f"{first_frame * 1000:.0f} ms" if first_frame is not None else "not seen"
        label = "no options" if mode == "-" else f"--scaling {mode}"
        print(f"{build} ({label}): first frame {frame} after start (upper bound: screenshot polling); "
              f"idle CPU, help screen {help_share:.2f}%, drawing screen {drawing_share:.2f}% of one core "
              f"(goal: at most 2%)", flush=True)
finally:
    xvfb.terminate()
    xvfb.wait()
EOF
