#!/usr/bin/env bash
# Measures both builds in a window under Xvfb, for every scaling mode the programs offer:
#  - the first frame after start: from outside (the screen read with Xlib until the help
#    screen's first line shows, from the moment the process is started) and from inside (the
#    program's own report, ZORV_REPORT_STARTUP=1), over several starts;
#  - idle processor time on the help screen, on the drawing screen with a 499-line figure and on
#    the file-name line (all threads' run time from /proc, so not limited to clock ticks), with
#    the wake-ups per second;
#  - key to presented frame over 100 arrow keys on the drawing screen (key sent with XTest, the
#    status row read back until it changes); then over 30 arrow keys each sent right after F12,
#    which the window takes first: the screenshot's cost is the difference;
#  - the peak memory (VmHWM, the screenshots' included) and the thread count.
# A measurement, not a test: it prints figures and judges nothing.
#
# usage: scripts/measure_idle.sh [BIN_DIR] [SECONDS] [STARTS] [SCALING...]
#   defaults: build/release, 10, 10, every scaling mode the programs name in their usage text;
#   "-" as SCALING starts them without the option.
# Needs: Xvfb, xdotool, python3, libX11 and libXtst (xdotool brings them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
bin_dir="${1:-build/release}"
seconds="${2:-10}"
starts="${3:-10}"
shift $(( $# < 3 ? $# : 3 ))

exec python3 - "$bin_dir" "$seconds" "$starts" "$@" <<'EOF'
import math, os, random, re, shutil, statistics, subprocess, sys, tempfile, time

bin_dir, seconds, starts = os.path.abspath(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
asked_modes = [None if m == "-" else m for m in sys.argv[4:]]
SCREEN_W, SCREEN_H = 1280, 1024
WIN_W, WIN_H = 960, 720  # the programs' default window, centred: no window manager runs
WIN_X, WIN_Y = (SCREEN_W - WIN_W) // 2, (SCREEN_H - WIN_H) // 2

# ---- the display server ----

sys.path.insert(0, os.path.join(os.getcwd(), "tests", "window"))
from xserver import XDisplay, Xvfb

server = Xvfb(SCREEN_W, SCREEN_H, "-br")
env = server.env(os.environ)
env.pop("ZORV_REPORT_STARTUP", None)
display = XDisplay(server)


def grab(x, y, w, h):
    """The screen's pixels there, as RGB bytes."""
    grabbed = display.grab(display.root, (x, y, w, h))
    return grabbed[2] if grabbed else b""


def lit(data):
    # Any channel well above black (the bars and an unmapped root are black).
    return bool(data) and max(data) > 64


# ---- the process ----

def run_seconds(pid):
    """Processor time of all threads so far, in seconds, and their voluntary + forced switches."""
    total, switches = 0, 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total / 1e9, switches


def idle(pid):
    """(share of one core in %, wake-ups per second) over the measuring stretch."""
    cpu0, sw0 = run_seconds(pid)
    start = time.monotonic()
    time.sleep(seconds)
    cpu1, sw1 = run_seconds(pid)
    elapsed = time.monotonic() - start
    return 100.0 * (cpu1 - cpu0) / elapsed, (sw1 - sw0) / elapsed


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split(":", 1)[1].strip()
    return "?"


def xdotool(*args):
    subprocess.run(["xdotool", *args], env=env, capture_output=True, timeout=20)


def start(build, mode, workdir, report=False):
    args = [os.path.join(bin_dir, build)] + (["--scaling", mode] if mode else [])
    run_env = dict(env, ZORV_REPORT_STARTUP="1") if report else env
    return subprocess.Popen(args, cwd=workdir, env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def first_frame(build, mode, workdir):
    """(outside ms, inside ms) of one start; a band across the middle of the window, where the
    help screen has text whatever the scaling mode, is watched."""
    started = time.monotonic()
    proc = start(build, mode, workdir, report=True)
    outside = None
    while time.monotonic() - started < 10:
        if lit(grab(WIN_X, WIN_Y + WIN_H // 2 - 20, WIN_W, 40)):
            outside = (time.monotonic() - started) * 1000
            break
        time.sleep(0.0005)
    time.sleep(0.05)
    proc.terminate()
    err = proc.communicate(timeout=10)[1].decode("utf-8", "replace")
    found = re.search(r"first frame ([0-9.]+) ms", err)
    return outside, float(found.group(1)) if found else None


def find_window(proc, build):
    for _ in range(400):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid), "--name", f"^{build}$"],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.025)
    raise SystemExit(f"{build}: no window")


def status_row():
    # The bottom 30% of the window: the status row in every scaling mode, not the cursor's row.
    top = WIN_Y + WIN_H * 7 // 10
    return grab(WIN_X, top, WIN_W, WIN_H - (top - WIN_Y))


def key_latencies(count, first=None):
    """first: a key sent just before each arrow key, whose handling the arrow's frame waits for."""
    XK_Left, XK_Right = 0xFF51, 0xFF53
    latencies = []
    for i in range(count):
        before = status_row()
        sent = time.monotonic()
        if first:
            display.key(first)
        display.key(XK_Right if i % 2 == 0 else XK_Left)
        while time.monotonic() - sent < 1:
            if status_row() != before:
                latencies.append((time.monotonic() - sent) * 1000)
                break
        # The edit loop drops keys typed faster than its passes; a pause of varying length lands
        # the next key anywhere in the blink period.
        time.sleep(random.uniform(0.06, 0.2))
    return latencies


def big_figure(path):
    # 499 lines in the three colours, spread over the screen.
    lines = [" 500 "]
    for i in range(1, 500):
        angle = i * 2.39996
        x, y = round(140 * math.cos(angle)), round(90 * math.sin(angle * 1.3))
        lines.append(f" {1 + i % 3} {x} {y} {(i % 9) * 10 - 40} ")
    lines.append(" 0  0  0  0 ")
    data = ("\r\n".join(lines) + "\r\n").encode() + b"\x1a"
    with open(path, "wb") as f:
        f.write(data + b"\x1a" * ((-len(data)) % 128))


def scaling_modes(build):
    if asked_modes:
        return asked_modes
    # The window programs name their scaling modes in their usage text, if they have any.
    # Without a display, so that a build older than the options ends at once.
    bare = {k: v for k, v in env.items() if k != "DISPLAY"}
    usage = subprocess.run([os.path.join(bin_dir, build), "--help"], env=bare, capture_output=True, text=True,
                           timeout=20, cwd=tempfile.gettempdir()).stdout
    found = re.search(r"--scaling ([a-z|]+)", usage)
    return found.group(1).split("|") if found else [None]


def summary(values, unit):
    values = [v for v in values if v is not None]
    if not values:
        return "not seen"
    return f"median {statistics.median(values):.1f} {unit}, {min(values):.1f} to {max(values):.1f}"


try:
    for build in ("ZORV", "ZORVH"):
        for mode in scaling_modes(build):
            label = build + (f" --scaling {mode}" if mode else "")
            workdir = tempfile.mkdtemp(prefix="zorv-measure-")
            big_figure(os.path.join(workdir, "BIG.SHP"))
            frames = [first_frame(build, mode, workdir) for _ in range(starts)]
            print(f"{label}: first frame, outside: {summary([f[0] for f in frames], 'ms')}; "
                  f"inside: {summary([f[1] for f in frames], 'ms')} ({starts} starts)", flush=True)

            proc = start(build, mode, workdir)
            window = find_window(proc, build)
            xdotool("windowfocus", "--sync", window)
            time.sleep(1)
            help_cpu = idle(proc.pid)
            xdotool("key", "space")
            time.sleep(0.3)
            for key in ("R", "Y"):
                xdotool("key", key)
                time.sleep(0.3)
            xdotool("type", "--delay", "150", "BIG.SHP")
            time.sleep(0.2)
            xdotool("key", "Return")
            time.sleep(1.5)
            drawing_cpu = idle(proc.pid)
            latencies = key_latencies(100)
            XK_F12 = 0xFFC9
            after_shot = key_latencies(30, first=XK_F12)
            for key in ("W", "Y"):
                xdotool("key", key)
                time.sleep(0.3)
            time.sleep(1)
            name_cpu = idle(proc.pid)
            peak, threads = status_field(proc.pid, "VmHWM"), status_field(proc.pid, "Threads")
            proc.terminate()
            proc.wait(timeout=10)
            shutil.rmtree(workdir, ignore_errors=True)
            for screen, (cpu, wakes) in (("help screen", help_cpu), ("drawing screen, 499 lines", drawing_cpu),
                                         ("file-name line", name_cpu)):
                print(f"{label}: idle, {screen}: {cpu:.3f}% of one core, {wakes:.1f} wake-ups/s", flush=True)
            missed = 100 - len(latencies)
            print(f"{label}: key to frame: {summary(latencies, 'ms')} over {len(latencies)} keys"
                  + (f" ({missed} not seen)" if missed else ""), flush=True)
            print(f"{label}: key to frame right after F12: {summary(after_shot, 'ms')} over {len(after_shot)} keys",
                  flush=True)
            print(f"{label}: peak memory {peak}, {threads} threads", flush=True)
finally:
    display.close()
    server.stop()
EOF
