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
import ctypes, math, os, random, re, shutil, statistics, subprocess, sys, tempfile, time

bin_dir, seconds, starts = os.path.abspath(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
asked_modes = [None if m == "-" else m for m in sys.argv[4:]]
SCREEN_W, SCREEN_H = 1280, 1024
WIN_W, WIN_H = 960, 720  # the programs' default window, centred: no window manager runs
WIN_X, WIN_Y = (SCREEN_W - WIN_W) // 2, (SCREEN_H - WIN_H) // 2

# ---- Xlib through ctypes ----

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class Display:
    def __init__(self, name):
        self.dpy = x11.XOpenDisplay(name.encode())
        if not self.dpy:
            raise SystemExit(f"cannot open display {name}")
        self.root = x11.XDefaultRootWindow(self.dpy)

    def grab(self, x, y, w, h):
        """The screen's pixels there, as bytes (4 per pixel)."""
        image = x11.XGetImage(self.dpy, self.root, x, y, w, h, ctypes.c_ulong(-1).value, 2)  # ZPixmap
        if not image:
            return b""
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
        image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))
        return data

    def key(self, keysym):
        code = x11.XKeysymToKeycode(self.dpy, keysym)
        xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        x11.XFlush(self.dpy)


def lit(data):
    # Any channel well above black (the bars and an unmapped root are black).
    return any(b > 64 for b in data[::3])

# ---- the display server ----

def free_display():
    for n in range(99, 140):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise SystemExit("no free display number")

n = free_display()
xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24", "-br", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while not os.path.exists(f"/tmp/.X11-unix/X{n}"):
    time.sleep(0.02)
env = dict(os.environ, DISPLAY=f":{n}")
env.pop("WAYLAND_DISPLAY", None)
env.pop("ZORV_REPORT_STARTUP", None)
display = Display(f":{n}")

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
        if lit(display.grab(WIN_X, WIN_Y + WIN_H // 2 - 20, WIN_W, 40)):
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
    return display.grab(WIN_X, top, WIN_W, WIN_H - (top - WIN_Y))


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
    x11.XCloseDisplay(display.dpy)
    xvfb.terminate()
    xvfb.wait()
EOF
