#!/usr/bin/env python3
"""ZORV and ZORVH in a real window under Xvfb, driven by xdotool.

Each case starts a build in a fresh directory, types keys into its window and compares
screenshots with what zorv-replay says the same keys leave on the virtual screen: every virtual
pixel is sampled in the window where the scaling mode puts it (at its centre; in the sharp mode
at a host pixel that shows it alone). Pixel widths are measured on a row of checkerboard
characters; F12's screenshot is compared with zorv-replay --aspect.

usage: run_window_tests.py --bin-dir DIR   (holding ZORV, ZORVH and zorv-replay)
Needs: Xvfb, xdotool, import (ImageMagick).
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WINDOW_TIMEOUT = 10.0
SCREEN_TIMEOUT = 5.0
KEY_GAP = 0.15  # the edit loop discards keys typed faster than its passes
SCREEN_W, SCREEN_H = 1920, 1200
CHECKER = "\u2592"  # code 177: every other pixel set, in both directions


# ---- the display ----

def start_xvfb():
    """A display of its own: Xvfb picks a free number and writes it to the pipe when ready."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip().isdigit():
        proc.kill()
        proc.wait()
        raise RuntimeError("could not start Xvfb")
    return proc, f":{number.strip().decode()}"


# ---- where virtual pixels land (the host's scaling, restated) ----

def presentation_rect(screen_width, screen_height, out_w, out_h):
    pixel_wide, pixel_tall = (5, 12) if screen_width > 320 else (5, 6)
    wide, tall = screen_width * pixel_wide, screen_height * pixel_tall
    if out_w * tall >= out_h * wide:
        h = out_h
        w = (out_h * wide * 2 + tall) // (tall * 2)
    else:
        w = out_w
        h = (out_w * tall * 2 + wide) // (wide * 2)
    return (out_w - w) // 2, (out_h - h) // 2, w, h


def pixel_centre(index, count, origin, extent):
    return origin + (2 * index + 1) * extent // (2 * count)


def integer_block(screen_width, screen_height, out_w, out_h):
    pixel_wide, pixel_tall = (5, 12) if screen_width > 320 else (5, 6)
    widest = out_w // screen_width
    for tall in range(out_h // screen_height, 0, -1):
        ideal = tall * pixel_wide  # over pixel_tall
        wide = ideal // pixel_tall
        if wide * pixel_tall != ideal and ideal * ideal >= wide * (wide + 1) * pixel_tall * pixel_tall:
            wide += 1
        wide = max(wide, 1)
        if wide <= widest:
            return wide, tall
    return None


def sharp_pure(count, extent):
    """Per virtual pixel, the output pixels (from 0) that show it alone in the sharp mode."""
    factor = max(1, -(-extent // count))
    texels = factor * count
    pure = [[] for _ in range(count)]
    for o in range(extent):
        numerator = (2 * o + 1) * texels - extent
        texel, blended = 0, False
        if numerator > 0:
            texel = numerator // (2 * extent)
            blended = numerator % (2 * extent) != 0 and (texel + 1) // factor != texel // factor \
                and texel + 1 < texels
        if not blended:
            pure[texel // factor].append(o)
    return pure


class Placement:
    """Where each virtual column and row is sampled in an output of out_w x out_h pixels."""

    def __init__(self, mode, vw, vh, out_w, out_h):
        block = integer_block(vw, vh, out_w, out_h) if mode == "integer" else None
        if block:
            bw, bh = block
            x0, y0 = (out_w - vw * bw) // 2, (out_h - vh * bh) // 2
            self.xs = [x0 + v * bw + bw // 2 for v in range(vw)]
            self.ys = [y0 + v * bh + bh // 2 for v in range(vh)]
            self.area = (x0, y0, vw * bw, vh * bh)
            return
        x0, y0, w, h = presentation_rect(vw, vh, out_w, out_h)
        self.area = (x0, y0, w, h)
        if mode == "nearest":
            self.xs = [pixel_centre(v, vw, x0, w) for v in range(vw)]
            self.ys = [pixel_centre(v, vh, y0, h) for v in range(vh)]
            return

        def pick(count, origin, extent):
            result = []
            for v, outs in enumerate(sharp_pure(count, extent)):
                centre = pixel_centre(v, count, 0, extent)
                result.append(origin + min(outs, key=lambda o: abs(o - centre)) if outs else None)
            return result
        self.xs, self.ys = pick(vw, x0, w), pick(vh, y0, h)


_placements = {}


def placement(mode, vw, vh, out_w, out_h):
    key = (mode, vw, vh, out_w, out_h)
    if key not in _placements:
        _placements[key] = Placement(*key)
    return _placements[key]


# ---- a program in a window ----

class Run:
    def __init__(self, env, binary, workdir, options=(), mode="sharp"):
        self.env = env
        self.workdir = workdir
        self.mode = mode
        self.stderr_path = os.path.join(workdir, ".stderr")
        self.stderr_file = open(self.stderr_path, "wb")
        self.proc = subprocess.Popen([binary, *options], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr_file)
        self.window = None

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=20)

    def wait_for_window(self, title):
        deadline = time.time() + WINDOW_TIMEOUT
        while time.time() < deadline:
            found = self.xdotool("search", "--all", "--onlyvisible", "--pid", str(self.proc.pid), "--name",
                                 f"^{title}( - .*)?$")
            ids = found.stdout.split()
            if ids:
                self.window = ids[0]
                self.xdotool("windowfocus", "--sync", self.window)
                return True
            if self.proc.poll() is not None:
                return False
            time.sleep(0.05)
        return False

    def keys(self, *names):
        for name in names:
            self.xdotool("key", "--clearmodifiers", name)
            time.sleep(KEY_GAP)

    def type(self, text):
        for ch in text:
            self.xdotool("type", "--clearmodifiers", ch)
            time.sleep(KEY_GAP)

    def geometry(self):
        """(x, y, width, height) of the window on the screen."""
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.env, capture_output=True, text=True)
        fields = {}
        for line in info.stdout.splitlines():
            name, _, value = line.strip().partition(":")
            fields[name] = value.strip()
        try:
            return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]), int(fields["Width"]),
                    int(fields["Height"]))
        except (KeyError, ValueError):
            return None

    def title(self):
        return self.xdotool("getwindowname", self.window).stdout.strip()

    def wait_for_title(self, wanted, timeout=3.0):
        """None when the title becomes `wanted` (a regex) in time; else the title seen."""
        deadline = time.time() + timeout
        seen = None
        while time.time() < deadline:
            seen = self.title()
            if re.fullmatch(wanted, seen):
                return None
            time.sleep(0.05)
        return f"the title is {seen!r}"

    def screenshot(self):
        """(width, height, bytes RGB) of the window's inside."""
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.env, capture_output=True, text=True)
        width = int(next(l for l in info.stdout.splitlines() if "Width:" in l).split()[-1])
        height = int(next(l for l in info.stdout.splitlines() if "Height:" in l).split()[-1])
        raw = subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, timeout=20).stdout
        if len(raw) != width * height * 3:
            return None
        return width, height, raw, self.mode

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stderr(self):
        self.stderr_file.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()
        self.stderr_file.close()


def close_window(display_name, window):
    """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open the display")
    event = Event()
    event.message.type = 33  # ClientMessage
    event.message.window = int(window)
    event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.message.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def bind_keysym(display_name, keysym):
    """Puts keysym on a free key of the display's keyboard map for good, so that xdotool types it
    without remapping a key for each character (a client that reads the key press after the map
    changed back would miss it)."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open the display")
    low, high = ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    per = ctypes.c_int()
    count = high.value - low.value + 1
    table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
    free = next(code for code in range(high.value, low.value - 1, -1)
                if all(table[(code - low.value) * per.value + k] == 0 for k in range(per.value)))
    x11.XFree(table)
    symbols = (ctypes.c_ulong * 1)(keysym)
    x11.XChangeKeyboardMapping(display, free, 1, symbols, 1)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


# ---- what the screen should show ----

def replay(replay_bin, build, keys, workdir, extra=()):
    script = os.path.join(workdir, ".keys")
    with open(script, "w", encoding="utf-8") as f:
        f.write(keys + "\n")
    out = subprocess.run([replay_bin, "--build", build, "--keys", script, "--dir", workdir, "--dump", "-", *extra],
                         capture_output=True, text=True, timeout=60)
    os.remove(script)
    if out.returncode != 0:
        raise RuntimeError(f"zorv-replay failed: {out.stderr}")
    return json.loads(out.stdout)


def expected_classes(snapshot):
    """Per virtual pixel a class (colour number, or 0/1 for text ink), and the pixels whose
    shown colour blinks (the cursor), which are not compared."""
    screen = snapshot["screen"]
    blinking = set()
    if screen["pixels"] is not None:
        rows = [[int(c) for c in row] for row in screen["pixels"]]
        state = snapshot["state"]
        x, y = round(state["screenX"]), round(state["screenY"])
        blinking.add((x, y))
        return rows, blinking
    font = bytes.fromhex(snapshot["font"])
    rows = [[0] * 640 for _ in range(200)]
    for r, line in enumerate(screen["text"]):
        for c, code in enumerate(line):
            for gy in range(8):
                bits = font[code * 8 + gy]
                for gx in range(8):
                    if bits & (0x80 >> gx):
                        rows[r * 8 + gy][c * 8 + gx] = 1
    row, column = screen["textRow"], screen["textColumn"]
    for gy in range(8):
        for gx in range(8):
            blinking.add(((column - 1) * 8 + gx, (row - 1) * 8 + gy))
    return rows, blinking


def sample(shot, vx, vy, vw, vh):
    """The RGB shown for virtual pixel (vx, vy), or None where it only shows blended."""
    width, height, raw, mode = shot
    place = placement(mode, vw, vh, width, height)
    ox, oy = place.xs[vx], place.ys[vy]
    if ox is None or oy is None:
        return None
    i = (oy * width + ox) * 3
    return raw[i], raw[i + 1], raw[i + 2]


def compare(shot, snapshot, shades=None):
    """None when the window shows the snapshot's screen; else what differs. shades: the RGB
    each class must show in, where known."""
    rows, blinking = expected_classes(snapshot)
    vh, vw = len(rows), len(rows[0])
    colour_of = {}
    mismatches = 0
    first = None
    unseen = 0
    for vy in range(vh):
        for vx in range(vw):
            if (vx, vy) in blinking:
                continue
            rgb = sample(shot, vx, vy, vw, vh)
            if rgb is None:
                unseen += 1
                continue
            cls = rows[vy][vx]
            if cls == 0:
                if max(rgb) > 16:
                    mismatches += 1
                    first = first or (vx, vy)
                continue
            seen = colour_of.setdefault(cls, rgb)
            if seen != rgb or max(rgb) <= 16:
                mismatches += 1
                first = first or (vx, vy)
    if mismatches:
        if os.environ.get("ZORV_WINDOW_TEST_KEEP"):
            path = os.path.join(os.environ["ZORV_WINDOW_TEST_KEEP"], f"mismatch-{time.time():.3f}.rgb")
            with open(path, "wb") as f:
                f.write(shot[2])
        return f"{mismatches} virtual pixels differ, the first at {first}"
    if unseen > vw * vh // 2:
        return f"{unseen} virtual pixels never shown alone"
    shown = list(colour_of.values())
    if len(set(shown)) != len(shown):
        return f"different colours shown alike: {colour_of}"
    for cls, rgb in colour_of.items():
        if shades and cls in shades and tuple(shades[cls]) != tuple(rgb):
            return f"class {cls} shows as {rgb}, expected {shades[cls]}"
    return None


def wait_for_screen(run, snapshot, timeout=SCREEN_TIMEOUT, shades=None):
    deadline = time.time() + timeout
    problem = "no screenshot"
    while time.time() < deadline:
        shot = run.screenshot()
        if shot:
            problem = compare(shot, snapshot, shades)
            if problem is None:
                return None
        time.sleep(0.1)
    return problem


def resized_at_once(run, snapshot, width, height):
    """None when, right after the window takes a new size, its first screenshot shows the
    snapshot's screen in it: an idle window redraws for the resize, not at some later frame."""
    run.xdotool("windowsize", "--sync", run.window, str(width), str(height))
    time.sleep(0.2)
    shot = run.screenshot()
    if shot is None:
        return "no screenshot"
    if shot[:2] != (width, height):
        return f"window {shot[0]}x{shot[1]}"
    return compare(shot, snapshot)


def wait_for_geometry(run, wanted, size=None, timeout=SCREEN_TIMEOUT):
    """None when the window takes the place and size `wanted` (x, y, width, height), or just the
    size `size` (width, height), in time."""
    deadline = time.time() + timeout
    seen = None
    while time.time() < deadline:
        seen = run.geometry()
        if seen and (seen == wanted if wanted else seen[2:] == size):
            return None
        time.sleep(0.05)
    return f"the window is at {seen}, expected {wanted or size}"


def lit_outside_picture(shot):
    """The shades of the pixels lit in the black around the picture, by how many show each."""
    width, height, raw, mode = shot
    x0, y0, w, h = placement(mode, 640, 200, width, height).area  # the same 4:3 area in both builds
    shades = {}
    for y in range(height):
        inside_rows = y0 <= y < y0 + h
        row = raw[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            if inside_rows and x0 <= x < x0 + w:
                continue
            rgb = tuple(row[x * 3:x * 3 + 3])
            if max(rgb) > 16:
                shades[rgb] = shades.get(rgb, 0) + 1
    return shades


HINT_SHADE = (0xAA, 0xAA, 0xAA)


def border_shows(run, hint, timeout=SCREEN_TIMEOUT):
    """None when the black around the picture holds the Caps Lock hint (hint True) or nothing
    at all (hint False)."""
    deadline = time.time() + timeout
    seen = "no screenshot"
    while time.time() < deadline:
        shot = run.screenshot()
        if shot:
            lit = lit_outside_picture(shot)
            if hint and set(lit) == {HINT_SHADE} and lit[HINT_SHADE] > 100:
                return None
            if not hint and not lit:
                return None
            seen = f"lit around the picture: {lit}"
        time.sleep(0.1)
    return seen


def text_cursor_cell(snapshot):
    row, column = snapshot["screen"]["textRow"], snapshot["screen"]["textColumn"]
    return [((column - 1) * 8 + gx, (row - 1) * 8 + gy) for gy in range(8) for gx in range(8)]


def is_green(rgb):
    if rgb is None:
        return False
    r, g, b = rgb
    return g > 96 and r < g // 2 and b < g // 2


def is_cyan(rgb):
    if rgb is None:
        return False
    r, g, b = rgb
    return g > 96 and b > 96 and r < g // 2


def blinks(run, shown):
    """None when screenshots over a few seconds find the mark both shown and not."""
    states = set()
    deadline = time.time() + 3
    while time.time() < deadline and len(states) < 2:
        shot = run.screenshot()
        if shot:
            states.add(shown(shot))
        time.sleep(0.03)
    return None if len(states) == 2 else f"only ever {'shown' if True in states else 'missing'}"


def drawing_steps(build, lower_case=False):
    """Off the help screen, a point set and a line drawn: (xdotool key, zorv-replay key) pairs,
    letters typed as small letters with lower_case."""
    line_key = "1" if build == "ZORV" else "L"
    point = "s" if lower_case else "S"
    line = line_key.lower() if lower_case else line_key
    return [("space", '" "'), (point, '"S"'), ("Right", "<Right>"), ("Right", "<Right>"), ("Right", "<Right>"),
            ("Down", "<Down>"), ("Down", "<Down>"), (line, f'"{line_key}"')]


# ---- monitor looks (restated) ----

PHOSPHORS = {"green": 0x33FF33, "amber": 0xFFB000, "white": 0xFFFFFF}
COLOUR_SETS = ((0x000000, 0x00AA00, 0xAA0000, 0xAA5500), (0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA))


# The phosphor's level by the shade's brightness, through these points (brightness, level).
LEVEL_KNOTS = ((0, 0), (19, 72), (37, 102), (56, 112), (85, 124), (94, 148), (104, 158), (114, 180), (122, 188),
               (133, 196), (141, 204), (170, 232), (199, 238), (218, 244), (236, 250), (255, 255))


def phosphor_level(brightness):
    for (b0, l0), (b1, l1) in zip(LEVEL_KNOTS, LEVEL_KNOTS[1:]):
        if brightness <= b1:
            return l0 + ((brightness - b0) * (l1 - l0) + (b1 - b0) // 2) // (b1 - b0)
    return 255


def monitor_shade(look, rgb):
    if look == "colour":
        return rgb
    r, g, b = rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF
    level = phosphor_level((22 * r + 67 * g + 11 * b + 50) // 100)
    p = PHOSPHORS[look]
    return tuple((((p >> shift) & 0xFF) * level + 127) // 255 for shift in (16, 8, 0))


def graphics_shades(snapshot, look):
    """The RGB each colour number of the snapshot's graphics screen shows in."""
    if snapshot["screen"]["mode"] == "highResolutionGraphics":
        return {1: monitor_shade(look, 0xFFFFFF)}
    colours = COLOUR_SETS[snapshot["screen"]["colourSet"] & 1]
    return {n: monitor_shade(look, colours[n]) for n in (1, 2, 3)}


# ---- pixel widths ----

def pixels_along(shot, points):
    width, _, raw, _ = shot
    return [tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x, y in points]


def widths_along(pixels, ink, paper):
    """How many host pixels each virtual pixel covers along a line over a checkerboard, a
    blended host pixel counted by its mix of ink and paper; None when a pixel is neither ink,
    paper nor a mix of the two."""
    channel = max(range(3), key=lambda c: abs(ink[c] - paper[c]))
    widths, current, is_ink = [], 0.0, None
    for rgb in pixels:
        a = (rgb[channel] - paper[channel]) / (ink[channel] - paper[channel])
        if not -0.02 <= a <= 1.02:
            return None
        a = min(max(a, 0.0), 1.0)
        if is_ink is None:
            if 0.01 < a < 0.99:
                continue  # which side of a blend is which shows only from a pure pixel on
            is_ink = a >= 0.5
        share = a if is_ink else 1 - a  # of the current virtual pixel
        if share > 0.99:
            current += 1
            continue
        current += share
        widths.append(current)
        current, is_ink = 1 - share, not is_ink
    widths.append(current)
    return widths


def even_widths(pixels, ink, paper, mode, ideal):
    """None when every virtual pixel along the line is as wide as the mode promises: exactly
    `ideal` host pixels in integer, `ideal` to within a quarter of a host pixel in sharp."""
    widths = widths_along(pixels, ink, paper)
    if widths is None:
        return "a pixel that is neither ink, paper nor a mix of them"
    inner = widths[1:-1]  # the ends may be cut
    if len(inner) < 8:
        return f"only {len(inner)} virtual pixels measured"
    worst = max(abs(w - ideal) for w in inner)
    if mode == "integer" and worst > 0.01:
        return f"blocks of {sorted({round(w, 2) for w in inner})} host pixels, not {ideal}"
    if mode == "sharp" and worst > 0.25:
        return f"pixels {min(inner):.2f} to {max(inner):.2f} host pixels wide, not {ideal:.2f}"
    return None


def checker_widths(run, snapshot):
    """None when the checkerboard cells of the text screen show every virtual column and row
    equally wide and high: measured across the longest row of them and down a column that has
    them in two rows."""
    cells = {(r + 1, c + 1) for r, line in enumerate(snapshot["screen"]["text"]) for c, code in enumerate(line)
             if code == 177}
    row = max(range(1, 26), key=lambda r: sum(1 for c in range(1, 81) if (r, c) in cells))
    columns = sorted(c for r, c in cells if r == row)
    below = [c for c in columns if (row + 1, c) in cells]
    if len(columns) < 8 or not below:
        return "not enough checkerboard cells on the screen"
    shot = run.screenshot()
    if shot is None:
        return "no screenshot"
    width, height, _, mode = shot
    place = placement(mode, 640, 200, width, height)
    x0, y0, w, h = place.area
    vx0, vy0 = (columns[0] - 1) * 8, (row - 1) * 8
    ink = sample(shot, vx0, vy0, 640, 200)  # glyph 177 sets its top left pixel
    paper = sample(shot, vx0 + 1, vy0, 640, 200)
    if ink is None or paper is None or ink == paper:
        return f"ink {ink} and paper {paper}"
    left, right = x0 + vx0 * w // 640, x0 + columns[-1] * 8 * w // 640
    for vy in (vy0 + 2, vy0 + 5):
        if place.ys[vy] is None:
            continue
        pixels = pixels_along(shot, [(x, place.ys[vy]) for x in range(left, right)])
        problem = even_widths(pixels, ink, paper, mode, w / 640)
        if problem:
            return f"across virtual row {vy}: {problem}"
    top, bottom = y0 + vy0 * h // 200, y0 + (row + 1) * 8 * h // 200
    for vx in ((below[0] - 1) * 8 + 2, (below[0] - 1) * 8 + 5):
        if place.xs[vx] is None:
            continue
        pixels = pixels_along(shot, [(place.xs[vx], y) for y in range(top, bottom)])
        problem = even_widths(pixels, ink, paper, mode, h / 200)
        if problem:
            return f"down virtual column {vx}: {problem}"
    return None


def png_rgb(path, env):
    """(width, height, RGB bytes) of a PNG file."""
    size = subprocess.run(["identify", "-format", "%w %h", path], env=env, capture_output=True, text=True, timeout=60)
    w, h = (int(n) for n in size.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], env=env, capture_output=True, timeout=60).stdout
    return w, h, raw


# ---- the cases ----

class Suite:
    def __init__(self, bins, env):
        self.bins = bins
        self.env = env
        self.passed = 0
        self.failed = 0

    def check(self, name, problem):
        if problem:
            self.failed += 1
            print(f"FAIL {name}: {problem}")
        else:
            self.passed += 1
            print(f"ok   {name}")

    def start(self, build, options=(), mode="sharp"):
        workdir = tempfile.mkdtemp(prefix=f"zorv-window-{build}-")
        run = Run(self.env, os.path.join(self.bins, build), workdir, options, mode)
        if not run.wait_for_window(build):
            run.close()
            raise RuntimeError(f"{build}: no window; stderr: {run.stderr()}")
        return run

    def expect(self, build, keys):
        scratch = tempfile.mkdtemp(prefix="zorv-replay-")
        try:
            return replay(os.path.join(self.bins, "zorv-replay"), build, keys, scratch)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)

    def follow(self, run, build, steps, keys=""):
        """Types each (xdotool key, zorv-replay key) in turn and waits for the screen it leaves
        before the next. The edit loop drops a key that comes between a poll and the flush after
        it, as the old PC did; on a busy machine that window can be long, so a key whose screen
        does not come while the screen before it stays is typed again (a few times at most).
        Returns all keys for zorv-replay, and what went wrong, if anything."""
        before = self.expect(build, keys)
        for key, replay_key in steps:
            keys = f"{keys} {replay_key}".strip()
            after = self.expect(build, keys)
            problem = None
            for _ in range(3):
                run.keys(key)
                problem = wait_for_screen(run, after, timeout=6)
                if problem is None:
                    break
                shot = run.screenshot()
                if shot is None or compare(shot, before) is not None:
                    break  # the key did something else: typing it again would not mend that
            if problem:
                return keys, f"after {keys}: {problem}"
            before = after
        return keys, None

    def no_display(self, build):
        env = {k: v for k, v in self.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        out = subprocess.run([os.path.join(self.bins, build)], env=env, capture_output=True, text=True, timeout=20,
                             cwd=tempfile.gettempdir())
        lines = out.stderr.splitlines()
        problem = None
        if out.returncode == 0:
            problem = "exit code 0 without a display"
        elif len(lines) != 1 or "display" not in lines[0] or not lines[0].startswith(build + ":"):
            problem = f"standard error was {out.stderr!r}"
        elif out.stdout:
            problem = f"standard output was {out.stdout!r}"
        self.check(f"{build}: no display gives one line", problem)

    def drawing(self, build):
        line_key = "1" if build == "ZORV" else "L"
        run = self.start(build)
        try:
            shot = None
            help_screen = self.expect(build, "")
            problem = wait_for_screen(run, help_screen)
            if problem is None:
                shot = run.screenshot()
                greens = sum(1 for vy in range(0, 200, 2) for vx in range(0, 640, 2)
                             if is_green(sample(shot, vx, vy, 640, 200)))
                if greens < 500:
                    problem = f"the help screen shows {greens} green samples"
            self.check(f"{build}: the help screen appears, green on black", problem)

            # The text cursor mark blinks in its cell below the last line.
            cell = text_cursor_cell(help_screen)
            self.check(f"{build}: the text cursor blinks on the help screen",
                       blinks(run, lambda shot: any(is_green(sample(shot, x, y, 640, 200)) for x, y in cell)))

            problem = resized_at_once(run, help_screen, 640, 800)
            if problem is None:
                problem = resized_at_once(run, help_screen, 960, 720)
            self.check(f"{build}: the idle help screen follows a resize at once", problem)

            run.keys("space")
            self.check(f"{build}: a key brings the drawing screen", wait_for_screen(run, self.expect(build, '" "')))

            # The cursor blinks at the centre: seen in some frames, not in others.
            width = 320 if build == "ZORV" else 640
            self.check(f"{build}: the drawing cursor blinks",
                       blinks(run, lambda shot: max(sample(shot, width // 2, 100, width, 200) or (0, 0, 0)) > 16))

            run.keys("S")
            snapshot = self.expect(build, '" " "S"')
            problem = wait_for_screen(run, snapshot)
            self.check(f"{build}: S at the start", problem)

            keys, problem = self.follow(run, build, drawing_steps(build)[2:], '" " "S"')
            snapshot = self.expect(build, keys)
            if problem is None and build == "ZORV":
                # Colour 1 of colour set 1 on the line's first pixel, the centre.
                rgb = sample(run.screenshot(), 160, 100, 320, 200)
                if not is_cyan(rgb):
                    problem = f"the line starts in {rgb}, not cyan"
            self.check(f"{build}: arrows, S and {line_key} draw the line", problem)

            # Another shape of window: the same picture, 4:3, between black bars.
            run.xdotool("windowmove", "--sync", run.window, "0", "0")
            problem = resized_at_once(run, snapshot, 1200, 600)
            self.check(f"{build}: the idle drawing screen follows a resize at once", problem)
            problem = wait_for_screen(run, snapshot)
            if problem is None:
                shot = run.screenshot()
                width, height, raw, _ = shot
                bars = [raw[(y * width + x) * 3:(y * width + x) * 3 + 3] for y in range(0, height, 50)
                        for x in (0, 10, width - 10, width - 1)]
                if width != 1200 or any(max(p) > 16 for p in bars):
                    problem = f"window {width}x{height}, bars not black"
            self.check(f"{build}: a resized window letterboxes the picture", problem)
            run.xdotool("windowsize", "--sync", run.window, "960", "720")

            keys, _ = self.follow(run, build, [("W", '"W"'), ("Y", '"Y"')], keys)
            run.type("CUBE1")
            run.keys("Return")
            keys += ' "CUBE1" <Enter>'
            scratch = tempfile.mkdtemp(prefix="zorv-replay-")
            try:
                snapshot = replay(os.path.join(self.bins, "zorv-replay"), build, keys, scratch)
                problem = wait_for_screen(run, snapshot)
                written = os.path.join(run.workdir, "CUBE1")
                expected_file = os.path.join(scratch, "CUBE1")
                if problem is None:
                    if not os.path.exists(written):
                        problem = f"no file CUBE1 in {os.listdir(run.workdir)}"
                    elif open(written, "rb").read() != open(expected_file, "rb").read():
                        problem = "CUBE1 differs from the replay's file"
            finally:
                shutil.rmtree(scratch, ignore_errors=True)
            self.check(f"{build}: W Y CUBE1 Enter writes the file", problem)

            run.keys("exclam")
            code = run.wait_exit(5)
            problem = None
            if code is None:
                problem = "still running after !"
            elif code != 0:
                problem = f"exit code {code}"
            elif run.stderr():
                problem = f"standard error was {run.stderr()!r}"
            self.check(f"{build}: ! ends with exit code 0", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    def break_stop(self, build):
        run = self.start(build)
        try:
            wait_for_screen(run, self.expect(build, ""))
            run.keys("space", "W", "Y")
            run.type("AB")
            snapshot = self.expect(build, '" " "W" "Y" "AB"')
            problem = wait_for_screen(run, snapshot)
            if problem is None:
                cell = text_cursor_cell(snapshot)
                problem = blinks(run, lambda shot: any(is_green(sample(shot, x, y, 640, 200)) for x, y in cell))
            self.check(f"{build}: the text cursor blinks in the file-name line", problem)
            problem = resized_at_once(run, snapshot, 800, 500)
            if problem is None:
                problem = resized_at_once(run, snapshot, 960, 720)
            self.check(f"{build}: the idle file-name line follows a resize at once", problem)
            run.keys("ctrl+c")
            snapshot = self.expect(build, '" " "W" "Y" "AB" <Ctrl+C>')
            problem = None
            if snapshot["ended"] != "break":
                problem = f"the replay ended {snapshot['ended']}"
            if problem is None:
                problem = wait_for_screen(run, snapshot)
            if problem is None:
                time.sleep(0.5)
                if run.proc.poll() is not None:
                    problem = "the window closed before a key"
                elif run.stderr() != "*Break*\n":
                    problem = f"standard error was {run.stderr()!r}"
            self.check(f"{build}: Ctrl+C in the file-name line gives the break stop", problem)

            run.keys("space")
            code = run.wait_exit(5)
            self.check(f"{build}: after the break a key ends with exit code 0",
                       None if code == 0 else f"exit code {code}, standard error {run.stderr()!r}")
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    def command_line(self, build):
        binary = os.path.join(self.bins, build)
        env = {k: v for k, v in self.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

        def run(*arguments):
            return subprocess.run([binary, *arguments], env=env, capture_output=True, text=True, timeout=20,
                                  cwd=tempfile.gettempdir())

        out = run("--help")
        problem = None
        if out.returncode != 0 or not out.stdout.startswith(f"usage: {build} ") or out.stderr:
            problem = f"exit code {out.returncode}, stdout {out.stdout[:60]!r}, stderr {out.stderr!r}"
        self.check(f"{build}: --help prints the usage without a window", problem)
        out = run("--version")
        problem = None
        if out.returncode != 0 or not re.fullmatch(rf"{build} \S+\n", out.stdout) or out.stderr:
            problem = f"exit code {out.returncode}, stdout {out.stdout!r}, stderr {out.stderr!r}"
        self.check(f"{build}: --version prints the version", problem)
        for arguments, first_line in ((["--bogus"], f"{build}: unknown option --bogus"),
                                      (["--scaling", "blurry"], f"{build}: --scaling must be sharp, nearest or "
                                                                "integer, not blurry"),
                                      (["--dir", "/nonexistent/zorv"], f"{build}: --dir /nonexistent/zorv is not a "
                                                                       "directory")):
            out = run(*arguments)
            lines = out.stderr.splitlines()
            problem = None
            if out.returncode != 2 or not lines or lines[0] != first_line or out.stdout:
                problem = f"exit code {out.returncode}, stderr {out.stderr[:200]!r}"
            elif "--dir" not in arguments and not (len(lines) > 1 and lines[1].startswith("usage:")):
                problem = f"no usage after the line: {out.stderr[:200]!r}"
            self.check(f"{build}: {' '.join(arguments)} is refused with exit code 2", problem)

    def window_size(self, build):
        for options, wanted in ((["--scale", "2"], (640, 480)), (["--scale", "3"], (960, 720))):
            run = self.start(build, options)
            try:
                problem = wait_for_screen(run, self.expect(build, ""))
                shot = run.screenshot()
                if problem is None and (shot is None or shot[:2] != wanted):
                    problem = f"window {shot[:2] if shot else None}, expected {wanted}"
                self.check(f"{build}: {' '.join(options)} opens the window at {wanted[0]}x{wanted[1]}", problem)
            finally:
                run.close()
                shutil.rmtree(run.workdir, ignore_errors=True)

    def full_screen(self, build):
        """Without a window manager (Xvfb has none): --fullscreen and F11 cover the screen and
        show the whole picture in it, the Caps Lock hint beside it while Caps Lock is off;
        leaving gives the window back its size."""
        screen = (0, 0, SCREEN_W, SCREEN_H)
        run = self.start(build, ["--fullscreen"])
        try:
            problem = wait_for_geometry(run, screen)
            if problem is None:
                problem = wait_for_screen(run, self.expect(build, ""))
            if problem is None:
                problem = border_shows(run, hint=True)
            self.check(f"{build} --fullscreen: the whole picture on the whole screen, the hint beside it", problem)

            run.xdotool("key", "Caps_Lock")
            problem = border_shows(run, hint=False)
            run.xdotool("key", "Caps_Lock")
            if problem is None:
                problem = border_shows(run, hint=True)
            if problem is None:
                problem = run.wait_for_title(re.escape(f"{build} - Caps Lock is off"))
            self.check(f"{build} --fullscreen: Caps Lock on takes the hint away, off brings it back", problem)

            run.keys("F11")
            problem = wait_for_geometry(run, None, (960, 720))
            if problem is None:
                problem = wait_for_screen(run, self.expect(build, ""))
            if problem is None:
                problem = border_shows(run, hint=False)
            self.check(f"{build} --fullscreen, F11: back in a window of 960x720, no hint in it", problem)

            run.keys("F11")
            problem = wait_for_geometry(run, screen)
            if problem is None:
                keys, problem = self.follow(run, build, drawing_steps(build))
            if problem is None:
                problem = border_shows(run, hint=True)
            self.check(f"{build} F11 again: full screen, the drawing screen whole", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

        run = self.start(build, ["--scale", "2"])
        try:
            problem = wait_for_geometry(run, None, (640, 480))
            before = run.geometry()
            run.keys("F11")
            if problem is None:
                problem = wait_for_geometry(run, screen)
            if problem is None:
                problem = wait_for_screen(run, self.expect(build, ""))
            run.keys("F11")
            if problem is None:
                problem = wait_for_geometry(run, before)
            if problem is None:
                problem = wait_for_screen(run, self.expect(build, ""))
            self.check(f"{build}: F11 twice from a window of 640x480 gives it back its place and size", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

        run = self.start(build, ["--fullscreen", "--caps-lock", "on"])
        try:
            problem = wait_for_geometry(run, screen)
            if problem is None:
                problem = wait_for_screen(run, self.expect(build, ""))
            if problem is None:
                problem = border_shows(run, hint=False)
            self.check(f"{build} --fullscreen --caps-lock on: no hint", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    def full_screen_managed(self, build):
        """With a window manager (openbox, on a display of its own): full screen is the window
        manager's, and F11 leaves and enters it as without one."""
        if shutil.which("openbox") is None:
            self.check(f"{build}: full screen with a window manager", "openbox is not installed")
            return
        xvfb, display = start_xvfb()
        env = dict(self.env, DISPLAY=display)
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        plain_env, self.env = self.env, env
        run = None
        try:
            deadline = time.time() + WINDOW_TIMEOUT
            while time.time() < deadline and "window id" not in subprocess.run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                    text=True).stdout:
                time.sleep(0.05)
            run = self.start(build, ["--fullscreen"])
            screen = (0, 0, SCREEN_W, SCREEN_H)

            def state():
                return subprocess.run(["xprop", "-id", run.window, "_NET_WM_STATE"], env=env, capture_output=True,
                                      text=True).stdout

            problem = wait_for_geometry(run, screen)
            if problem is None and "_NET_WM_STATE_FULLSCREEN" not in state():
                problem = f"the window manager was not asked: {state()!r}"
            if problem is None:
                problem = wait_for_screen(run, self.expect(build, ""))
            self.check(f"{build} --fullscreen with a window manager: its full screen, the whole picture", problem)
            run.keys("F11")
            problem = wait_for_geometry(run, None, (960, 720))
            if problem is None and "_NET_WM_STATE_FULLSCREEN" in state():
                problem = "still full screen for the window manager"
            if problem is None:
                problem = wait_for_screen(run, self.expect(build, ""))
            run.keys("F11")
            if problem is None:
                problem = wait_for_geometry(run, screen)
            if problem is None:
                problem = wait_for_screen(run, self.expect(build, ""))
            self.check(f"{build} with a window manager: F11 leaves full screen and enters it again", problem)
        finally:
            if run:
                run.close()
                shutil.rmtree(run.workdir, ignore_errors=True)
            self.env = plain_env
            manager.terminate()
            manager.wait()
            xvfb.terminate()
            xvfb.wait()

    def window_icon(self, build):
        """The window carries the package's icon (_NET_WM_ICON), for taskbars and window lists."""
        run = self.start(build)
        try:
            out = subprocess.run(["xprop", "-id", run.window, "-f", "_NET_WM_ICON", "32x", "_NET_WM_ICON"],
                                 env=self.env, capture_output=True, text=True, timeout=20).stdout
            values = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]
            problem = None
            if len(values) < 2 or values[0] * values[1] + 2 > len(values) or values[0] < 16:
                problem = f"_NET_WM_ICON is {out[:120]!r}"
            else:
                size = values[0]
                pixels = values[2:2 + size * size]
                opaque = {p & 0xFFFFFF for p in pixels if p >> 24 == 0xFF}
                if pixels[0] >> 24 != 0:
                    problem = "the rounded corner is not clear"
                elif not {0x000000, 0xFFFFFF, 0x55FFFF, 0xFF55FF} <= opaque:
                    problem = f"the cube's colours are not all there: {sorted(opaque)[:8]}"
            self.check(f"{build}: the window has the package's icon", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    def scaling(self, build, mode):
        run = self.start(build, ["--scaling", mode], mode)
        try:
            problem = wait_for_screen(run, self.expect(build, ""))
            self.check(f"{build} --scaling {mode}: the help screen", problem)

            keys, problem = self.follow(run, build, drawing_steps(build))
            self.check(f"{build} --scaling {mode}: the drawing screen", problem)

            # A long line of checkerboard characters in the file-name line, over two text rows.
            # Typed in parts, each waited for: a loaded machine may take keys more slowly than
            # they come, and the type-ahead buffer holds only so many.
            keys, problem = self.follow(run, build, [("W", '"W"'), ("Y", '"Y"')], keys)
            snapshot = self.expect(build, keys)
            for typed in range(20, 101, 20) if problem is None else ():
                run.xdotool("type", "--delay", "40", CHECKER * 20)
                snapshot = self.expect(build, keys + f' "{CHECKER * typed}"')
                problem = wait_for_screen(run, snapshot, timeout=10)
                if problem:
                    break
            if problem is None:
                problem = checker_widths(run, snapshot)
            self.check(f"{build} --scaling {mode}: every virtual pixel equally wide and high", problem)

            # Sizes that do not divide: 2.08 host pixels a column, 4.4 a row.
            run.xdotool("windowmove", "--sync", run.window, "0", "0")
            run.xdotool("windowsize", "--sync", run.window, "1600", "1000")
            problem = wait_for_screen(run, snapshot)
            if problem is None:
                problem = checker_widths(run, snapshot)
            if problem is None:
                width, height, raw, _ = run.screenshot()
                x0, y0, w, h = placement(mode, 640, 200, width, height).area
                corners = [raw[(y * width + x) * 3:(y * width + x) * 3 + 3] for x, y in
                           ((0, 0), (width - 1, height - 1), (x0 - 1, height // 2)) if 0 <= x < width]
                if (width, height) != (1600, 1000) or any(max(p) > 16 for p in corners):
                    problem = f"window {width}x{height}, bars not black"
            self.check(f"{build} --scaling {mode}: the same in a window of 1600x1000", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    def monitor(self, build, look):
        run = self.start(build, ["--monitor", look])
        try:
            help_screen = self.expect(build, "")
            green_text = {1: monitor_shade(look, 0x00AA00)}
            problem = wait_for_screen(run, help_screen, shades=green_text)
            self.check(f"{build} --monitor {look}: the help screen in the phosphor's shade", problem)
            keys, problem = self.follow(run, build, drawing_steps(build))
            snapshot = self.expect(build, keys)
            if problem is None:
                problem = wait_for_screen(run, snapshot, shades=graphics_shades(snapshot, look))
            self.check(f"{build} --monitor {look}: each colour a shade of the phosphor by its brightness", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    def screenshot_key(self, build):
        shots = tempfile.mkdtemp(prefix="zorv-shots-")
        run = self.start(build, ["--dir", shots])
        scratch = tempfile.mkdtemp(prefix="zorv-replay-")
        try:
            wait_for_screen(run, self.expect(build, ""))
            keys, _ = self.follow(run, build, drawing_steps(build))
            snapshot = self.expect(build, keys)
            wait_for_screen(run, snapshot)
            run.keys("F12")
            deadline = time.time() + 5
            names = []
            while time.time() < deadline and not names:
                names = [n for n in os.listdir(shots) if n.endswith(".png")]
                time.sleep(0.1)
            problem = None
            if len(names) != 1 or not re.fullmatch(rf"{build}-\d{{8}}-\d{{6}}\.png", names[0]):
                problem = f"files {os.listdir(shots)}, in the start directory {os.listdir(run.workdir)}"
            if problem is None:
                time.sleep(0.3)  # written whole before the title says so
                problem = run.wait_for_title(re.escape(f"{build} - saved {names[0]}"))
            if problem is None:
                replay(os.path.join(self.bins, "zorv-replay"), build, keys, scratch,
                       ["--png", os.path.join(scratch, "want.png"), "--aspect"])
                got = png_rgb(os.path.join(shots, names[0]), self.env)
                want = png_rgb(os.path.join(scratch, "want.png"), self.env)
                size = (1600, 1200) if build == "ZORV" else (3200, 2400)
                if got[:2] != size:
                    problem = f"{got[0]}x{got[1]}, expected {size[0]}x{size[1]}"
                else:
                    # Pixel for pixel, but for the blinking cursor's block.
                    bw, bh = (5, 6) if build == "ZORV" else (5, 12)
                    cx, cy = round(snapshot["state"]["screenX"]), round(snapshot["state"]["screenY"])
                    w = got[0]
                    differ = 0
                    for y in range(got[1]):
                        a, b = got[2][y * w * 3:(y + 1) * w * 3], want[2][y * w * 3:(y + 1) * w * 3]
                        if a == b:
                            continue
                        if y // bh != cy:
                            differ += 1
                            continue
                        left, right = cx * bw * 3, (cx + 1) * bw * 3
                        if a[:left] != b[:left] or a[right:] != b[right:]:
                            differ += 1
                    if differ:
                        problem = f"{differ} picture rows differ from zorv-replay --aspect"
            self.check(f"{build}: F12 writes the screen in the monitor's shape to --dir", problem)
            # The program never saw the key: the screen is as the keys without it leave it.
            self.check(f"{build}: F12 is not a key for the program", wait_for_screen(run, snapshot))
        finally:
            run.close()
            for d in (shots, scratch, run.workdir):
                shutil.rmtree(d, ignore_errors=True)

    def rescue(self, build, signum, in_file_line=False):
        """signum None: the window's close button."""
        name = signal.Signals(signum).name if signum else "closing the window"
        run = self.start(build)
        scratch = tempfile.mkdtemp(prefix="zorv-replay-")
        try:
            wait_for_screen(run, self.expect(build, ""))
            keys, problem = self.follow(run, build, drawing_steps(build))
            where = "the edit loop"
            if in_file_line and problem is None:
                _, problem = self.follow(run, build, [("W", '"W"'), ("Y", '"Y"'), ("A", '"A"'), ("B", '"B"')], keys)
                where = "the file-name line"
            if signum:
                run.proc.send_signal(signum)
            else:
                close_window(self.env["DISPLAY"], run.window)
            code = run.wait_exit(5)
            if problem is not None:
                pass  # the keys never showed
            elif code != 0:
                problem = f"exit code {code}"
            elif run.stderr() != "Figure saved in RESCUE00.SHP\n":
                problem = f"standard error was {run.stderr()!r}"
            else:
                # The same bytes as the figure written by W.
                replay(os.path.join(self.bins, "zorv-replay"), build, keys + ' "W" "Y" "RESCUE00.SHP" <Enter>',
                       scratch)
                with open(os.path.join(run.workdir, "RESCUE00.SHP"), "rb") as f:
                    got = f.read()
                with open(os.path.join(scratch, "RESCUE00.SHP"), "rb") as f:
                    want = f.read()
                if got != want:
                    problem = "RESCUE00.SHP differs from the figure written by W"
                leftover = [n for n in os.listdir(run.workdir) if n not in ("RESCUE00.SHP", ".stderr")]
                if problem is None and leftover:
                    problem = f"also in the directory: {leftover}"
            self.check(f"{build}: {name} in {where} saves the figure and ends with 0", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)
            shutil.rmtree(scratch, ignore_errors=True)

    def nothing_to_rescue(self, build, signum):
        name = signal.Signals(signum).name
        run = self.start(build)
        try:
            wait_for_screen(run, self.expect(build, ""))
            run.keys("space")
            time.sleep(0.3)
            run.proc.send_signal(signum)
            code = run.wait_exit(5)
            problem = None
            if code != 0:
                problem = f"exit code {code}"
            elif run.stderr():
                problem = f"standard error was {run.stderr()!r}"
            elif [n for n in os.listdir(run.workdir) if n != ".stderr"]:
                problem = f"files {os.listdir(run.workdir)}"
            self.check(f"{build}: {name} with an empty figure ends with 0 and saves nothing", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    def caps_lock(self, build):
        run = self.start(build)
        try:
            problem = run.wait_for_title(re.escape(f"{build} - Caps Lock is off"))
            self.check(f"{build}: the title says when Caps Lock is off", problem)
            run.xdotool("key", "Caps_Lock")
            problem = run.wait_for_title(re.escape(build))
            if problem is None:
                # The key itself is nothing to the program: still the help screen.
                problem = wait_for_screen(run, self.expect(build, ""))
            run.xdotool("key", "Caps_Lock")
            if problem is None:
                problem = run.wait_for_title(re.escape(f"{build} - Caps Lock is off"))
            self.check(f"{build}: Caps Lock on clears the hint, off brings it back", problem)
        finally:
            run.xdotool("key", "--clearmodifiers", "Escape")
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    def caps_lock_on(self, build):
        """--caps-lock on with the keyboard's Caps Lock off: letters come as capitals, with Shift
        as small letters, as on a PC with Caps Lock on."""
        run = self.start(build, ["--caps-lock", "on"])
        try:
            problem = wait_for_screen(run, self.expect(build, ""))
            if problem is None:
                problem = run.wait_for_title(re.escape(build))
            self.check(f"{build} --caps-lock on: no Caps Lock hint in the title", problem)
            keys, problem = self.follow(run, build, drawing_steps(build, lower_case=True))
            self.check(f"{build} --caps-lock on: s sets a point", problem)
            _, problem = self.follow(run, build, [("w", '"W"'), ("y", '"Y"'), ("a", '"A"'), ("B", '"b"')], keys)
            self.check(f"{build} --caps-lock on: Shift gives small letters", problem)
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--only", nargs="*", default=[], help="run only the cases of these names")
    args = parser.parse_args()
    only = set(args.only)
    for tool in ("Xvfb", "xdotool", "import", "xwininfo", "convert", "identify"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool} (Debian packages: xvfb xdotool imagemagick x11-utils)")
            return 1
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    bind_keysym(display, 0x1000000 + ord(CHECKER))
    # A sanitized build: the window system's libraries keep a little memory to the end.
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    suite = Suite(os.path.abspath(args.bin_dir), env)
    try:
        for build in ("ZORV", "ZORVH"):
            suite.no_display(build)
            cases = [(suite.command_line,), (suite.drawing,), (suite.break_stop,), (suite.window_size,),
                     (suite.full_screen,), (suite.full_screen_managed,), (suite.window_icon,),
                     (suite.caps_lock,), (suite.caps_lock_on,), (suite.screenshot_key,)]
            cases += [(suite.scaling, mode) for mode in ("sharp", "nearest", "integer")]
            cases += [(suite.monitor, look) for look in (("green", "amber", "white") if build == "ZORV" else ("amber",))]
            cases += [(suite.rescue, signal.SIGTERM), (suite.rescue, signal.SIGHUP, True), (suite.rescue, None),
                      (suite.nothing_to_rescue, signal.SIGINT)]
            if only:
                cases = [c for c in cases if c[0].__name__ in only]
            for case, *arguments in cases:
                try:
                    case(build, *arguments)
                except Exception as error:  # a case that cannot even run counts as failed
                    suite.check(f"{build}: {case.__name__} {arguments}", f"{type(error).__name__}: {error}")
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"{suite.passed} passed, {suite.failed} failed")
    return 0 if suite.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
