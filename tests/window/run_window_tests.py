#!/usr/bin/env python3
"""ZORV and ZORVH in a real window under Xvfb, driven by xdotool.

Each case starts a build in a fresh directory, types keys into its window and compares
screenshots with what zorv-replay says the same keys leave on the virtual screen: every virtual
pixel is sampled in the window where the scaling mode puts it (at its centre; in the sharp mode
at a host pixel that shows it alone). Pixel widths are measured on a row of checkerboard
characters; F12's screenshot is compared with zorv-replay --aspect.

Nothing here waits a fixed time for a result: each key is sent once the one before has taken
effect, and every check waits (with a generous deadline) for the screen, title, file or exit it
expects. A correct program passes at once; only a failure waits out a deadline.

usage: run_window_tests.py --bin-dir DIR [--build ZORV|ZORVH] [--only CASE...]
       (DIR holding ZORV, ZORVH and zorv-replay)
Needs: Xvfb, xdotool, ImageMagick (convert, identify), xwininfo and xprop, libX11; Linux (/proc);
openbox for full screen with a window manager.
ZORV_WINDOW_TEST_KEEP=DIR keeps the last screenshot of each wait that failed there, as PPM.
"""

import argparse
import contextlib
import itertools
import json
import os
import platform
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from xserver import XDisplay, Xvfb

# Deadlines: a correct program meets them at once, so they only bound how long a failure takes.
START_TIMEOUT = 60.0
SCREEN_TIMEOUT = 60.0
RESIZE_TRIES = 20
# Keys the edit loop may lose in one whole run of this program. A key lost so is one that came
# between a poll and its flush, which the program's pass at a blink edge makes a few microseconds
# long: none in thousands of keys, on a busy machine too. A program that loses keys at other
# moments (on waking for an event it does not need, say) loses more and fails.
KEY_LOSSES = 1
PAINTED_OVER = 0xFF00FF  # a colour no screen shows, in any monitor look
SCREEN_W, SCREEN_H = 1920, 1200
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = "\u2592"  # code 177: every other pixel set, in both directions
# The keys that draw the line the cases look at: S marks the centre, the arrows move, the line
# key ("1" in ZORV, "L" in ZORVH) draws from the mark to the cursor.
LINE_KEYS = '" " "S" <Right> <Right> <Right> <Down> <Down> "{}"'


def line_keys(build):
    return LINE_KEYS.format("1" if build == "ZORV" else "L")


# ---- when the program is at rest ----
#
# The edit loop loses keys that come between its poll and its flush, and some effects do not
# show (S sets the pixel under the blinking cursor), so the tests need to know when the program
# has taken everything sent to it. It has once it has answered a ping (so it has been given every
# event before; the server may hold events back from a client for a while) and then sleeps in
# SDL's wait for events, a poll with a time-out: it only goes there with no key and no event
# left, in its own queue or the connection's, and with the frame that was due shown (a wait for
# the display server's reply polls without a time-out).

# The poll system calls by machine: number -> whether a time-out is set, from the arguments.
POLL_CALLS = {
    "x86_64": {7: lambda args: 0 < args[2] & 0xFFFFFFFF < 0x80000000,  # poll(fds, n, int ms)
               271: lambda args: args[2] != 0},  # ppoll(fds, n, timespec*, ...)
    "aarch64": {73: lambda args: args[2] != 0},  # ppoll
}


def sleeps_in_wait(pid):
    """Whether the process's main thread sleeps in a poll with a time-out."""
    calls = POLL_CALLS.get(platform.machine())
    if calls is None:
        raise RuntimeError(f"cannot tell when the program waits on {platform.machine()}")
    try:
        with open(f"/proc/{pid}/task/{pid}/syscall") as f:
            fields = f.read().split()
    except FileNotFoundError:
        return False
    except PermissionError as error:
        raise RuntimeError(f"cannot read /proc/{pid}/task/{pid}/syscall: {error}") from None
    if len(fields) < 4 or fields[0] == "running":
        return False
    number, args = int(fields[0]), [int(a, 16) for a in fields[1:7]]
    return number in calls and calls[number](args)


def times_asleep(pid):
    """How often the main thread has gone to sleep so far."""
    try:
        with open(f"/proc/{pid}/task/{pid}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split()[1])
    except FileNotFoundError:
        pass
    return None


# ---- a program in a window ----

class ProgramEnded(RuntimeError):
    pass


KEY_NAMES = {"<Up>": "Up", "<Down>": "Down", "<Left>": "Left", "<Right>": "Right", "<Enter>": "Return",
             "<Esc>": "Escape", "<Backspace>": "BackSpace", "<Tab>": "Tab", "<Ctrl+C>": "ctrl+c"}


UNDO = {"<Right>": "<Left>", "<Left>": "<Right>", "<Up>": "<Down>", "<Down>": "<Up>"}


def script_keys(script):
    """The keys of a zorv-replay key script, one item each ("AB" gives "A" and "B")."""
    for quoted, name in re.findall(r'"([^"\\]*)"|(<[^>]+>)', script):
        if name:
            yield name
        else:
            yield from (f'"{c}"' for c in quoted)


class Run:
    def __init__(self, suite, build, workdir, options=(), mode="sharp", env=None):
        self.suite = suite
        self.env = env or suite.env
        self.x = suite.x
        self.build = build
        self.workdir = workdir
        self.mode = mode
        self.script = ""  # every key the program has taken, as a key script
        self.unseen = None  # (script before it, key) of the last key, if its effect did not show
        self.stderr_path = os.path.join(workdir, ".stderr")
        self.stderr_file = open(self.stderr_path, "wb")
        self.proc = subprocess.Popen([os.path.join(suite.bins, build), *options], cwd=workdir, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr_file)
        self.window = None
        self.matched = None  # the screenshot wait_for_screen last found as it wanted

    def xdotool(self, *args):
        out = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=START_TIMEOUT)
        if out.returncode != 0 and args[0] != "search":
            raise RuntimeError(f"xdotool {' '.join(args)}: {out.stderr.strip()}")
        return out

    def wait_for_window(self, title):
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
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

    def expected(self, key=None):
        """What zorv-replay shows for the keys the program has taken (and key)."""
        return self.suite.expect(self.build, f"{self.script} {key}".strip() if key else self.script)

    def press(self, script):
        """Gives the program the keys of a key script one at a time, each once the one before has
        been taken: after each, the program is let settle and the window must show what
        zorv-replay shows for the keys so far. None, or what differs.

        The edit loop loses a key that comes between its poll and its flush, as the old keyboard
        loop did; a key sent at rest meets that moment only if a blink edge's pass runs just then,
        leaves the screen as it was, and is sent again, once in a whole run (KEY_LOSSES). A key
        whose effect does not show (S sets the pixel under the blinking cursor) shows with the
        next one (see lost_keys)."""
        todo = list(script_keys(script))
        while todo:
            key = todo.pop(0)
            self.suite.keys_sent += 1
            before, after = self.expected(), self.expected(key)
            self.send(key)
            try:
                self.settle()
            except ProgramEnded as ended:
                if after["ended"] == "running":
                    return f"after {self.script} {key}: {ended}"
                self.took(key)
                return None
            if shows_alike(before, after):
                self.took(key, unseen=True)
                continue
            shot = self.screenshot()
            if shot and compare(shot, after) is None:
                self.took(key)
                continue
            again = self.lost_keys(key, shot, before) if shot else None
            if again is not None:
                self.suite.keys_lost += 1
            if again is None or self.suite.keys_lost > KEY_LOSSES:
                problem = wait_for_screen(self, after)
                if problem:
                    return f"after {self.script} {key}: {problem}"
                self.took(key)
                continue
            print(f"note {self.build}: a key met a poll's flush and was lost; sending {' '.join(again)}", flush=True)
            todo[0:0] = again
        return None

    def lost_keys(self, key, shot, before):
        """The keys to send again when the screen shows that the edit loop lost one, else None:
        key, when the screen is as before it; the key before it, whose effect did not show, when
        the screen is as if key alone had been taken (then key, an arrow, is undone first)."""
        if self.in_edit_loop() and compare(shot, before) is None:
            return [key]
        if self.unseen and key in UNDO:
            script, unseen = self.unseen
            if compare(shot, self.suite.expect(self.build, f"{script} {key}".strip())) is None:
                self.script, self.unseen = script, None
                self.took(key)
                return [UNDO[key], unseen, key]
        return None

    def took(self, key, unseen=False):
        self.unseen = (self.script, key) if unseen else None
        self.script = f"{self.script} {key}".strip()

    def send(self, key):
        if key.startswith("<"):
            self.xdotool("key", "--clearmodifiers", KEY_NAMES[key])
        else:
            self.xdotool("type", "--clearmodifiers", key[1:-1])

    def in_edit_loop(self):
        """Whether the program polls its keys in the edit loop, which loses some: on the drawing
        screen, with no question of W or R waiting for its answer."""
        keys = list(script_keys(self.script))
        return self.expected()["screen"]["pixels"] is not None and (not keys or keys[-1] not in ('"W"', '"R"'))

    def type_line(self, text):
        """Types text into a line the program reads with a waiting read (the file-name line), all of
        it at once: a waiting read keeps every key. None when the line shows it, else what differs."""
        self.xdotool("type", "--delay", "40", text)
        self.script = f'{self.script} "{text}"'.strip()
        return wait_for_screen(self, self.expected())

    def window_key(self, name):
        """A key that is the window's, not the program's (F12, Caps Lock); returns once the
        program has handled it."""
        self.xdotool("key", name)
        self.settle()

    def resize(self, width, height):
        self.xdotool("windowsize", "--sync", self.window, str(width), str(height))

    def settle(self):
        """Returns once the program has taken everything sent to it so far (or lost it, in the
        edit loop), is at rest and the server has drawn what it drew: it has answered a ping, so
        it has been given every event before; it has slept in its wait since; and it has answered
        a second ping, after its drawing."""
        self.ping()
        self.wait_until_at_rest()
        self.ping()

    def ping(self):
        token = self.x.send_ping(self.window)
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while not self.x.answered(token, 0.05):
            if self.proc.poll() is not None:
                raise ProgramEnded(f"the program ended with exit code {self.proc.returncode}")
            if time.monotonic() > deadline:
                raise RuntimeError("the program did not answer a ping")

    def wait_until_at_rest(self):
        """The first sleep count at_rest gives."""
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while True:
            mark = self.at_rest()
            if mark is not None:
                return mark
            if self.proc.poll() is not None:
                raise ProgramEnded(f"the program ended with exit code {self.proc.returncode}")
            if time.monotonic() > deadline:
                raise RuntimeError("the program never came to rest")
            time.sleep(0.002)

    def at_rest(self, mark=None):
        """The program's sleep count while it sleeps in its wait, else None; with mark (a count
        this gave before): only if it has slept there without waking since."""
        pid = self.proc.pid
        count = times_asleep(pid)
        if count is None or (mark is not None and count != mark):
            return None
        if not sleeps_in_wait(pid) or times_asleep(pid) != count:
            return None
        return count

    def title(self):
        return self.x.title(self.window) or ""

    def wait_for_title(self, wanted, timeout=SCREEN_TIMEOUT):
        """None when the title becomes `wanted` (a regex) in time; else the title seen."""
        deadline = time.monotonic() + timeout
        while True:
            seen = self.title()
            if re.fullmatch(wanted, seen):
                return None
            if time.monotonic() > deadline:
                return f"the title is {seen!r}"
            time.sleep(0.01)

    def screenshot(self):
        """(width, height, bytes RGB, scaling mode) of the window's inside, or None."""
        grabbed = self.x.grab(self.window)
        return (*grabbed, self.mode) if grabbed else None

    def wait_exit(self, timeout=SCREEN_TIMEOUT):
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


def managed_probe(env):
    """A window of no concern that the window manager has mapped (its process, to be killed once
    the program's own window shows), or None. Its check property is not enough: openbox, just
    started, may drop the next window mapped, and that window's program waits for ever for its
    map; a probe mapped first and kept until the program's window shows takes that drop."""
    deadline = time.monotonic() + START_TIMEOUT
    while time.monotonic() < deadline:
        probe = subprocess.Popen(["xmessage", "-title", "zorv-window-manager-probe", "probe"], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shown_by = time.monotonic() + 2.0
        while time.monotonic() < min(shown_by, deadline):
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^zorv-window-manager-probe$"],
                                   env=env, capture_output=True, text=True).stdout
            if found.split():
                return probe
            time.sleep(0.02)
        probe.kill()
        probe.wait()
    return None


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


# ---- what the screen should show ----

def replay(replay_bin, build, keys, workdir, extra=()):
    script = os.path.join(workdir, ".keys")
    with open(script, "w", encoding="utf-8") as f:
        f.write(keys + "\n")
    out = subprocess.run([replay_bin, "--build", build, "--keys", script, "--dir", workdir, "--dump", "-", *extra],
                         capture_output=True, text=True, timeout=START_TIMEOUT)
    os.remove(script)
    if out.returncode != 0:
        raise RuntimeError(f"zorv-replay failed: {out.stderr}")
    return json.loads(out.stdout)


def expected_classes(snapshot):
    """Per virtual pixel a class (colour number, or 0/1 for text ink), and the pixels whose
    shown colour blinks (the cursor), which are not compared. Kept in the snapshot once made."""
    if "_classes" not in snapshot:
        snapshot["_classes"] = make_classes(snapshot)
    return snapshot["_classes"]


def make_classes(snapshot):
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


def shows_alike(a, b):
    """Whether two snapshots' screens look the same but for their blinking cursors."""
    if a["screen"]["mode"] != b["screen"]["mode"]:
        return False
    (rows_a, blink_a), (rows_b, blink_b) = expected_classes(a), expected_classes(b)
    if len(rows_a) != len(rows_b) or len(rows_a[0]) != len(rows_b[0]):
        return False
    skip = blink_a | blink_b
    return all(rows_a[y][x] == rows_b[y][x] or (x, y) in skip
               for y in range(len(rows_a)) for x in range(len(rows_a[0])))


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
    width, height, raw, mode = shot
    place = placement(mode, vw, vh, width, height)
    colour_of = {}
    mismatches = 0
    first = None
    unseen = 0
    for vy in range(vh):
        oy = place.ys[vy]
        for vx in range(vw):
            if (vx, vy) in blinking:
                continue
            ox = place.xs[vx]
            if ox is None or oy is None:
                unseen += 1
                continue
            i = (oy * width + ox) * 3
            rgb = raw[i:i + 3]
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
        return f"{mismatches} virtual pixels differ, the first at {first}"
    if unseen > vw * vh // 2:
        return f"{unseen} virtual pixels never shown alone"
    shown = list(colour_of.values())
    if len(set(shown)) != len(shown):
        return f"different colours shown alike: { {c: tuple(rgb) for c, rgb in colour_of.items()} }"
    for cls, rgb in colour_of.items():
        if shades and cls in shades and tuple(shades[cls]) != tuple(rgb):
            return f"class {cls} shows as {tuple(rgb)}, expected {shades[cls]}"
    return None


_kept = itertools.count()


def keep_shot(shot):
    """With ZORV_WINDOW_TEST_KEEP set, writes the screenshot there as a PPM; what to add to a problem."""
    folder = os.environ.get("ZORV_WINDOW_TEST_KEEP")
    if not folder or shot is None:
        return ""
    path = os.path.join(folder, f"mismatch-{os.getpid()}-{next(_kept)}.ppm")
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % shot[:2] + shot[2])
    return f" (kept as {path})"


def wait_for_screen(run, snapshot, shades=None, timeout=SCREEN_TIMEOUT):
    """None once the window shows the snapshot's screen (that screenshot is run.matched); what
    differs if it never does."""
    deadline = time.monotonic() + timeout
    while True:
        shot = run.screenshot()
        problem = compare(shot, snapshot, shades) if shot else "no screenshot"
        if problem is None:
            run.matched = shot
            return None
        if run.proc.poll() is not None:
            return f"{problem}; the program ended with exit code {run.proc.returncode}"
        if time.monotonic() > deadline:
            return problem + keep_shot(shot)
        time.sleep(0.01)


def resized_at_once(run, snapshot, width, height):
    """None when the idle window, given a new size, shows the snapshot's screen in it before the
    program has woken for anything but the resize (a blink, a time-out): it redraws for the
    resize itself, not at some later frame. The window is painted over first, so that nothing
    shown before passes for the new picture. A try in which the program woke before the picture
    was seen proves nothing either way; it is made again, by way of the old size. (The first rest
    after the resize is taken as it comes, without a ping, which would wake the program again.)"""
    old = run.x.size(run.window)
    problem, shot = "no screenshot while the program slept", None
    for attempt in range(RESIZE_TRIES):
        if attempt:
            run.x.paint(run.window, PAINTED_OVER)
            run.resize(*old)
            run.settle()
        run.x.paint(run.window, PAINTED_OVER)
        run.resize(width, height)
        mark = run.wait_until_at_rest()
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while time.monotonic() < deadline:
            shot = run.screenshot()
            if run.at_rest(mark) is None:
                break
            if shot is None:
                problem = "no screenshot"
            elif shot[:2] != (width, height):
                problem = f"window {shot[0]}x{shot[1]}"
            else:
                problem = compare(shot, snapshot)
                if problem is None:
                    return None
        else:
            return problem + keep_shot(shot)  # asleep all along, and the picture never came
    return f"{problem}{keep_shot(shot)}; in {RESIZE_TRIES} tries the picture came only after the program woke again"


def geometry(run):
    """(x, y, width, height) of the window on the screen, or None."""
    info = subprocess.run(["xwininfo", "-id", run.window], env=run.env, capture_output=True, text=True)
    fields = {}
    for line in info.stdout.splitlines():
        name, _, value = line.strip().partition(":")
        fields[name] = value.strip()
    try:
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]), int(fields["Width"]),
                int(fields["Height"]))
    except (KeyError, ValueError):
        return None


def wait_for_geometry(run, wanted, size=None, timeout=SCREEN_TIMEOUT):
    """None when the window takes the place and size `wanted` (x, y, width, height), or just the
    size `size` (width, height), in time."""
    deadline = time.monotonic() + timeout
    while True:
        seen = geometry(run)
        if seen and (seen == wanted if wanted else seen[2:] == size):
            return None
        if time.monotonic() > deadline:
            return f"the window is at {seen}, expected {wanted or size}"
        time.sleep(0.01)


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
    deadline = time.monotonic() + timeout
    while True:
        shot = run.screenshot()
        seen = "no screenshot"
        if shot:
            lit = lit_outside_picture(shot)
            if hint and set(lit) == {HINT_SHADE} and lit[HINT_SHADE] > 100:
                return None
            if not hint and not lit:
                return None
            seen = f"lit around the picture: {lit}"
        if time.monotonic() > deadline:
            return seen
        time.sleep(0.01)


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
    """None when screenshots find the mark both shown and not."""
    states = set()
    deadline = time.monotonic() + SCREEN_TIMEOUT
    while time.monotonic() < deadline and len(states) < 2:
        shot = run.screenshot()
        if shot:
            states.add(shown(shot))
        time.sleep(0.01)
    return None if len(states) == 2 else f"only ever {'shown' if True in states else 'missing'}"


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
    them in two rows, on a screenshot that shows the snapshot's screen in every virtual pixel
    (one taken before the frame of a resize was shown would measure the old picture)."""
    cells = {(r + 1, c + 1) for r, line in enumerate(snapshot["screen"]["text"]) for c, code in enumerate(line)
             if code == 177}
    row = max(range(1, 26), key=lambda r: sum(1 for c in range(1, 81) if (r, c) in cells))
    columns = sorted(c for r, c in cells if r == row)
    below = [c for c in columns if (row + 1, c) in cells]
    if len(columns) < 8 or not below:
        return "not enough checkerboard cells on the screen"
    problem = wait_for_screen(run, snapshot)
    if problem:
        return problem
    shot = run.matched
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
    def __init__(self, bins, env, x):
        self.bins = bins
        self.env = env
        self.x = x
        self.passed = 0
        self.failed = 0
        self.keys_sent = 0
        self.keys_lost = 0
        self._expected = {}

    def check(self, name, problem):
        if problem:
            self.failed += 1
            print(f"FAIL {name}: {problem}", flush=True)
        else:
            self.passed += 1
            print(f"ok   {name}", flush=True)

    def start(self, build, options=(), mode="sharp", env=None, workdir=None):
        workdir = workdir or tempfile.mkdtemp(prefix=f"zorv-window-{build}-")
        run = Run(self, build, workdir, options, mode, env)
        if not run.wait_for_window(build):
            exited = run.proc.poll()
            run.close()
            with open(run.stderr_path, "rb") as f:
                said = f.read().decode("utf-8", "replace")
            state = f"exit code {exited}" if exited is not None else "still running"
            raise RuntimeError(f"{build}: no window ({state}); stderr: {said!r}")
        return run

    @contextlib.contextmanager
    def started(self, build, options=(), mode="sharp", env=None):
        """A run in a folder of its own, closed and its folder removed however the case ends."""
        run = self.start(build, options, mode, env)
        try:
            yield run
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    def expect(self, build, keys):
        """What zorv-replay shows after the keys; the last few are kept, since a case asks for each
        key's screen and then again for the next key's screen before it."""
        if (build, keys) not in self._expected:
            scratch = tempfile.mkdtemp(prefix="zorv-replay-")
            try:
                snapshot = replay(os.path.join(self.bins, "zorv-replay"), build, keys, scratch)
            finally:
                shutil.rmtree(scratch, ignore_errors=True)
            if len(self._expected) >= 16:
                self._expected.pop(next(iter(self._expected)))
            self._expected[(build, keys)] = snapshot
        return self._expected[(build, keys)]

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
        with self.started(build) as run:
            shot = None
            help_screen = run.expected()
            problem = wait_for_screen(run, help_screen)
            if problem is None:
                shot = run.matched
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

            self.check(f"{build}: a key brings the drawing screen", run.press('" "'))

            # The cursor blinks at the centre: seen in some frames, not in others.
            width = 320 if build == "ZORV" else 640
            self.check(f"{build}: the drawing cursor blinks",
                       blinks(run, lambda shot: max(sample(shot, width // 2, 100, width, 200) or (0, 0, 0)) > 16))

            # S sets the pixel under the blinking cursor: it shows once the cursor moves on.
            self.check(f"{build}: S at the start", run.press('"S"'))

            line_key = "1" if build == "ZORV" else "L"
            problem = run.press(f'<Right> <Right> <Right> <Down> <Down> "{line_key}"')
            snapshot = run.expected()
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
                width, height, raw, _ = run.matched
                bars = [raw[(y * width + x) * 3:(y * width + x) * 3 + 3] for y in range(0, height, 50)
                        for x in (0, 10, width - 10, width - 1)]
                if width != 1200 or any(max(p) > 16 for p in bars):
                    problem = f"window {width}x{height}, bars not black"
            self.check(f"{build}: a resized window letterboxes the picture", problem)
            run.resize(960, 720)

            problem = run.press('"W" "Y" "CUBE1" <Enter>')
            if problem is None:
                # The screen is back once the file is written: it is there now, as the replay writes it.
                scratch = tempfile.mkdtemp(prefix="zorv-replay-")
                try:
                    replay(os.path.join(self.bins, "zorv-replay"), build, run.script, scratch)
                    written = os.path.join(run.workdir, "CUBE1")
                    if not os.path.exists(written):
                        problem = f"no file CUBE1 in {os.listdir(run.workdir)}"
                    elif open(written, "rb").read() != open(os.path.join(scratch, "CUBE1"), "rb").read():
                        problem = "CUBE1 differs from the replay's file"
                finally:
                    shutil.rmtree(scratch, ignore_errors=True)
            self.check(f"{build}: W Y CUBE1 Enter writes the file", problem)

            problem = run.press('"!"')
            code = run.wait_exit()
            if problem is None and code is None:
                problem = "still running after !"
            elif problem is None and code != 0:
                problem = f"exit code {code}"
            elif problem is None and run.stderr():
                problem = f"standard error was {run.stderr()!r}"
            self.check(f"{build}: ! ends with exit code 0", problem)

    def break_stop(self, build):
        with self.started(build) as run:
            problem = wait_for_screen(run, run.expected()) or run.press('" " "W" "Y" "AB"')
            snapshot = run.expected()
            if problem is None:
                cell = text_cursor_cell(snapshot)
                problem = blinks(run, lambda shot: any(is_green(sample(shot, x, y, 640, 200)) for x, y in cell))
            self.check(f"{build}: the text cursor blinks in the file-name line", problem)
            problem = resized_at_once(run, snapshot, 800, 500)
            if problem is None:
                problem = resized_at_once(run, snapshot, 960, 720)
            self.check(f"{build}: the idle file-name line follows a resize at once", problem)
            problem = run.press("<Ctrl+C>")
            if problem is None and run.expected()["ended"] != "break":
                problem = f"the replay ended {run.expected()['ended']}"
            if problem is None:
                # The stop shows its screen and waits for a key, its message on standard error.
                run.settle()
                if run.proc.poll() is not None:
                    problem = "the window closed before a key"
                elif run.stderr() != "*Break*\n":
                    problem = f"standard error was {run.stderr()!r}"
            self.check(f"{build}: Ctrl+C in the file-name line gives the break stop", problem)

            run.xdotool("key", "--clearmodifiers", "space")
            code = run.wait_exit()
            self.check(f"{build}: after the break a key ends with exit code 0",
                       None if code == 0 else f"exit code {code}, standard error {run.stderr()!r}")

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
        not_short = "is not a shape file's name of the 8.3 form (NAME.EXT: up to 8 letters, digits or signs, a dot, up to 3 more)"
        refused = [(["--bogus"], f"{build}: unknown option --bogus", True),
                   (["--scaling", "blurry"], f"{build}: --scaling must be sharp, nearest or integer, not blurry", True),
                   (["--dir", "/nonexistent/zorv"], f"{build}: --dir /nonexistent/zorv is not a directory", False),
                   (["CUBE.SHP", "BOX.SHP"], f"{build}: unexpected argument BOX.SHP", True),
                   # Names the file-name prompt would cut, read otherwise, or refuse: never typed.
                   (["/tmp/LONGFILENAME.TXT"], f"{build}: /tmp/LONGFILENAME.TXT {not_short}", False),
                   (["MY CUBE.SHP"], f"{build}: MY CUBE.SHP {not_short}", False),
                   (["A,B"], f"{build}: A,B {not_short}", False),
                   (["/nonexistent/zorv/CUBE.SHP"], f"{build}: /nonexistent/zorv is not a directory", False)]
        for arguments, first_line, usage in refused:
            out = run(*arguments)
            lines = out.stderr.splitlines()
            problem = None
            if out.returncode != 2 or not lines or lines[0] != first_line or out.stdout:
                problem = f"exit code {out.returncode}, stderr {out.stderr[:200]!r}"
            elif usage != (len(lines) > 1 and lines[1].startswith("usage:")) or (not usage and len(lines) != 1):
                problem = f"{'no ' if usage else ''}usage after the line: {out.stderr[:200]!r}"
            self.check(f"{build}: {' '.join(arguments)} is refused with exit code 2", problem)

    def window_size(self, build):
        for options, wanted in ((["--scale", "2"], (640, 480)), (["--scale", "3"], (960, 720))):
            with self.started(build, options) as run:
                problem = wait_for_screen(run, run.expected())
                shot = run.matched
                if problem is None and (shot is None or shot[:2] != wanted):
                    problem = f"window {shot[:2] if shot else None}, expected {wanted}"
                self.check(f"{build}: {' '.join(options)} opens the window at {wanted[0]}x{wanted[1]}", problem)

    def full_screen(self, build):
        """Without a window manager (this Xvfb has none): --fullscreen and F11 cover the screen and
        show the whole picture in it, the Caps Lock hint beside it while Caps Lock is off;
        leaving gives the window back its size."""
        screen = (0, 0, SCREEN_W, SCREEN_H)
        with self.started(build, ["--fullscreen"]) as run:
            problem = wait_for_geometry(run, screen)
            problem = problem or wait_for_screen(run, run.expected())
            problem = problem or border_shows(run, hint=True)
            self.check(f"{build} --fullscreen: the whole picture on the whole screen, the hint beside it", problem)

            run.window_key("Caps_Lock")
            problem = border_shows(run, hint=False)
            run.window_key("Caps_Lock")
            problem = problem or border_shows(run, hint=True)
            problem = problem or run.wait_for_title(re.escape(f"{build} - Caps Lock is off"))
            self.check(f"{build} --fullscreen: Caps Lock on takes the hint away, off brings it back", problem)

            run.window_key("F11")
            problem = wait_for_geometry(run, None, (960, 720))
            problem = problem or wait_for_screen(run, run.expected())
            problem = problem or border_shows(run, hint=False)
            self.check(f"{build} --fullscreen, F11: back in a window of 960x720, no hint in it", problem)

            run.window_key("F11")
            problem = wait_for_geometry(run, screen)
            problem = problem or run.press(line_keys(build))
            problem = problem or border_shows(run, hint=True)
            self.check(f"{build} F11 again: full screen, the drawing screen whole", problem)

        with self.started(build, ["--scale", "2"]) as run:
            problem = wait_for_geometry(run, None, (640, 480))
            before = geometry(run)
            run.window_key("F11")
            problem = problem or wait_for_geometry(run, screen)
            problem = problem or wait_for_screen(run, run.expected())
            run.window_key("F11")
            problem = problem or wait_for_geometry(run, before)
            problem = problem or wait_for_screen(run, run.expected())
            self.check(f"{build}: F11 twice from a window of 640x480 gives it back its place and size", problem)

        with self.started(build, ["--fullscreen", "--caps-lock", "on"]) as run:
            problem = wait_for_geometry(run, screen)
            problem = problem or wait_for_screen(run, run.expected())
            problem = problem or border_shows(run, hint=False)
            self.check(f"{build} --fullscreen --caps-lock on: no hint", problem)

    def full_screen_managed(self, build):
        """With a window manager (openbox, on a display of its own): full screen is the window
        manager's, and F11 leaves and enters it as without one."""
        if shutil.which("openbox") is None:
            self.check(f"{build}: full screen with a window manager", "openbox is not installed")
            return
        server = Xvfb(SCREEN_W, SCREEN_H, timeout=START_TIMEOUT)
        env = server.env(self.env)
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        x, run, probe = None, None, None
        try:
            x = XDisplay(server)
            probe = managed_probe(env)
            if probe is None:
                self.check(f"{build}: full screen with a window manager", "the window manager mapped no window")
                return
            run = self.start(build, ["--fullscreen"], env=env)
            probe.kill()
            probe.wait()
            run.x = x
            screen = (0, 0, SCREEN_W, SCREEN_H)

            def state():
                return subprocess.run(["xprop", "-id", run.window, "_NET_WM_STATE"], env=env, capture_output=True,
                                      text=True).stdout

            problem = wait_for_geometry(run, screen)
            if problem is None and "_NET_WM_STATE_FULLSCREEN" not in state():
                problem = f"the window manager was not asked: {state()!r}"
            problem = problem or wait_for_screen(run, run.expected())
            self.check(f"{build} --fullscreen with a window manager: its full screen, the whole picture", problem)
            run.window_key("F11")
            problem = wait_for_geometry(run, None, (960, 720))
            if problem is None and "_NET_WM_STATE_FULLSCREEN" in state():
                problem = "still full screen for the window manager"
            problem = problem or wait_for_screen(run, run.expected())
            run.window_key("F11")
            problem = problem or wait_for_geometry(run, screen)
            problem = problem or wait_for_screen(run, run.expected())
            self.check(f"{build} with a window manager: F11 leaves full screen and enters it again", problem)
        finally:
            if probe:
                probe.kill()
                probe.wait()
            if run:
                run.close()
                shutil.rmtree(run.workdir, ignore_errors=True)
            if x:
                x.close()
            manager.terminate()
            manager.wait()
            server.stop()

    def window_icon(self, build):
        """The window carries the package's icon (_NET_WM_ICON), for taskbars and window lists."""
        with self.started(build) as run:
            out = subprocess.run(["xprop", "-id", run.window, "-f", "_NET_WM_ICON", "32x", "_NET_WM_ICON"],
                                 env=self.env, capture_output=True, text=True, timeout=START_TIMEOUT).stdout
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

    def scaling(self, build, mode):
        with self.started(build, ["--scaling", mode], mode) as run:
            self.check(f"{build} --scaling {mode}: the help screen", wait_for_screen(run, run.expected()))
            self.check(f"{build} --scaling {mode}: the drawing screen", run.press(line_keys(build)))

            # A long line of checkerboard characters in the file-name line, over two text rows,
            # twenty at a time, each part waited for: the line is read by a waiting read, which
            # keeps every key, however fast they come.
            problem = run.press('"W" "Y"')
            for _ in range(5):
                problem = problem or run.type_line(CHECKER * 20)
            snapshot = run.expected()
            if problem is None:
                problem = checker_widths(run, snapshot)
            self.check(f"{build} --scaling {mode}: every virtual pixel equally wide and high", problem)

            # Sizes that do not divide: 2.08 host pixels a column, 4.4 a row.
            run.xdotool("windowmove", "--sync", run.window, "0", "0")
            run.resize(1600, 1000)
            problem = wait_for_screen(run, snapshot)
            if problem is None:
                problem = checker_widths(run, snapshot)
            if problem is None:
                width, height, raw, _ = run.matched
                x0, y0, w, h = placement(mode, 640, 200, width, height).area
                corners = [raw[(y * width + x) * 3:(y * width + x) * 3 + 3] for x, y in
                           ((0, 0), (width - 1, height - 1), (x0 - 1, height // 2)) if 0 <= x < width]
                if (width, height) != (1600, 1000) or any(max(p) > 16 for p in corners):
                    problem = f"window {width}x{height}, bars not black"
            self.check(f"{build} --scaling {mode}: the same in a window of 1600x1000", problem)

    def monitor(self, build, look):
        with self.started(build, ["--monitor", look]) as run:
            green_text = {1: monitor_shade(look, 0x00AA00)}
            problem = wait_for_screen(run, run.expected(), shades=green_text)
            self.check(f"{build} --monitor {look}: the help screen in the phosphor's shade", problem)
            problem = run.press(line_keys(build))
            snapshot = run.expected()
            problem = problem or wait_for_screen(run, snapshot, shades=graphics_shades(snapshot, look))
            self.check(f"{build} --monitor {look}: each colour a shade of the phosphor by its brightness", problem)

    def screenshot_key(self, build):
        shots = tempfile.mkdtemp(prefix="zorv-shots-")
        run = self.start(build, ["--dir", shots])
        scratch = tempfile.mkdtemp(prefix="zorv-replay-")
        try:
            problem = wait_for_screen(run, run.expected()) or run.press(line_keys(build))
            snapshot = run.expected()
            names = []
            if problem is None:
                # Written beside the frame loop; the title says so once the file is whole (and
                # for four seconds from then).
                run.window_key("F12")
                saved = re.escape(f"{build} - saved ")
                problem = run.wait_for_title(saved + rf"{build}-\d{{8}}-\d{{6}}\.png")
            if problem is None:
                names = os.listdir(shots)
                if names != [re.sub("^" + saved, "", run.title())]:
                    problem = f"files {names}, in the start directory {os.listdir(run.workdir)}"
            if problem is None:
                replay(os.path.join(self.bins, "zorv-replay"), build, run.script, scratch,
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
        where = "the file-name line" if in_file_line else "the edit loop"
        run = self.start(build)
        scratch = tempfile.mkdtemp(prefix="zorv-replay-")
        try:
            problem = wait_for_screen(run, run.expected()) or run.press(line_keys(build))
            keys = run.script
            if problem is None and in_file_line:
                problem = run.press('"W" "Y" "AB"')
            if problem is None:
                if signum:
                    run.proc.send_signal(signum)
                else:
                    run.x.close_window(run.window)
                code = run.wait_exit()
                if code != 0:
                    problem = f"exit code {code}"
                elif run.stderr() != "Figure saved in RESCUE00.SHP\n":
                    problem = f"standard error was {run.stderr()!r}"
            if problem is None:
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
        with self.started(build) as run:
            problem = wait_for_screen(run, run.expected()) or run.press('" "')
            if problem is None:
                run.proc.send_signal(signum)
                code = run.wait_exit()
                if code != 0:
                    problem = f"exit code {code}"
                elif run.stderr():
                    problem = f"standard error was {run.stderr()!r}"
                elif [n for n in os.listdir(run.workdir) if n != ".stderr"]:
                    problem = f"files {os.listdir(run.workdir)}"
            self.check(f"{build}: {name} with an empty figure ends with 0 and saves nothing", problem)

    def opened(self, build, folder, name):
        """What zorv-replay shows after leaving the help screen and reading NAME in a copy of folder."""
        scratch = tempfile.mkdtemp(prefix="zorv-replay-")
        try:
            for entry in os.listdir(folder):
                if os.path.isfile(os.path.join(folder, entry)):
                    shutil.copy(os.path.join(folder, entry), scratch)
            return replay(os.path.join(self.bins, "zorv-replay"), build, f'" " "R" "Y" "{name}" <Enter>', scratch)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)

    def open_figure(self, build):
        """BUILD FILE: the help screen as ever; leaving it reads FILE from its folder through the
        R dialogue, so the window ends where the keys of that dialogue end."""
        figures = tempfile.mkdtemp(prefix="zorv-figures-")
        shutil.copy(os.path.join(SOURCE_DIR, "figures", "CUBE.SHP"), os.path.join(figures, "CUBE.SHP"))
        elsewhere = tempfile.mkdtemp(prefix=f"zorv-window-{build}-")
        cases = [("CUBE.SHP", "the figure read"), ("NOPE.SHP", '"File not found", as R says it')]
        try:
            for name, what in cases:
                run = self.start(build, [os.path.join(figures, name)], workdir=elsewhere)
                try:
                    problem = wait_for_screen(run, self.expect(build, ""))
                    if problem is None:
                        # Only the key that leaves the help screen is the user's: the program types
                        # the rest, so the screen is waited for, not each key.
                        run.send('" "')
                        problem = wait_for_screen(run, self.opened(build, figures, name))
                    if problem is None and sorted(os.listdir(figures)) != ["CUBE.SHP"]:
                        problem = f"the figure's folder holds {os.listdir(figures)}"
                    self.check(f"{build} FILE: leaving the help screen shows {what}", problem)
                finally:
                    run.close()
        finally:
            shutil.rmtree(figures, ignore_errors=True)
            shutil.rmtree(elsewhere, ignore_errors=True)

    def own_folder(self, build):
        """--own-folder (the desktop's menu): the run's folder is DOCUMENTS/ZORV, made on first
        start; a rescue there, with nobody to read standard error, is told in the next start's
        title."""
        home = tempfile.mkdtemp(prefix="zorv-home-")
        os.makedirs(os.path.join(home, ".config"))
        os.makedirs(os.path.join(home, "Papers"))
        with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
            f.write('# written by the tests\nXDG_DOCUMENTS_DIR="$HOME/Papers"\n')
        env = {k: v for k, v in self.env.items() if not k.startswith("XDG_")}
        env["HOME"] = home
        own = os.path.join(home, "Papers", "ZORV")
        try:
            run = self.start(build, ["--own-folder"], env=env, workdir=home)
            try:
                problem = wait_for_screen(run, self.expect(build, ""))
                if problem is None and not os.path.isdir(own):
                    problem = f"no folder {own}"
                self.check(f"{build} --own-folder: the folder is made on the first start", problem)
            finally:
                run.close()
            # A figure there, read as the file manager opens it, then a signal to end: the rescue
            # file goes beside it.
            shutil.copy(os.path.join(SOURCE_DIR, "figures", "CUBE.SHP"), own)
            run = self.start(build, ["--own-folder", os.path.join(own, "CUBE.SHP")], env=env, workdir=home)
            try:
                problem = wait_for_screen(run, self.expect(build, ""))
                if problem is None:
                    run.send('" "')
                    problem = wait_for_screen(run, self.opened(build, own, "CUBE.SHP"))
                if problem is None:
                    run.proc.send_signal(signal.SIGTERM)
                    if run.wait_exit() != 0:
                        problem = "no exit code 0 after SIGTERM"
                    elif sorted(os.listdir(own)) != ["CUBE.SHP", "RESCUE00.SHP"]:
                        problem = f"the own folder holds {os.listdir(own)}"
                self.check(f"{build} --own-folder FILE: a rescue goes beside the figure", problem)
            finally:
                run.close()
            run = self.start(build, ["--own-folder"], env=env, workdir=home)
            try:
                problem = run.wait_for_title(re.escape(f"{build} - RESCUE00.SHP holds the figure of the last run"))
                if problem is None:
                    problem = run.wait_for_title(f"{re.escape(build)}( - Caps Lock is off)?")
                if problem is None and os.path.exists(os.path.join(home, ".local", "state", "zorv", "last-rescue")):
                    problem = "the note is still there"
                self.check(f"{build} --own-folder: the next start's title tells of the rescue, for a while", problem)
            finally:
                run.close()
        finally:
            shutil.rmtree(home, ignore_errors=True)

    def caps_lock(self, build):
        run = self.start(build)
        try:
            problem = run.wait_for_title(re.escape(f"{build} - Caps Lock is off"))
            self.check(f"{build}: the title says when Caps Lock is off", problem)
            run.window_key("Caps_Lock")
            problem = run.wait_for_title(re.escape(build))
            if problem is None:
                # The key itself is nothing to the program: still the help screen.
                problem = wait_for_screen(run, run.expected())
            run.window_key("Caps_Lock")
            if problem is None:
                problem = run.wait_for_title(re.escape(f"{build} - Caps Lock is off"))
            self.check(f"{build}: Caps Lock on clears the hint, off brings it back", problem)
        finally:
            run.xdotool("key", "--clearmodifiers", "Escape")
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)

    @staticmethod
    def type_as(run, typed, taken):
        """Types the character `typed`, which the program is to take as the key `taken`; None once
        the window shows that, else what differs. A key whose effect does not show is noted so, as
        run.press does, for the next key to tell whether it was lost."""
        before, after = run.expected(), run.expected(taken)
        run.xdotool("type", "--clearmodifiers", typed)
        run.settle()
        problem = wait_for_screen(run, after)
        if problem is None:
            run.took(taken, unseen=shows_alike(before, after))
        return problem

    def caps_lock_on(self, build):
        """--caps-lock on with the keyboard's Caps Lock off: letters come as capitals, with Shift
        as small letters, as on a PC with Caps Lock on."""
        with self.started(build, ["--caps-lock", "on"]) as run:
            problem = wait_for_screen(run, run.expected())
            problem = problem or run.wait_for_title(re.escape(build))
            self.check(f"{build} --caps-lock on: no Caps Lock hint in the title", problem)
            line_key = "1" if build == "ZORV" else "l"
            problem = run.press('" "')
            # Typed as small letters, taken as capitals: each key once the one before has shown.
            for typed, taken in (("s", '"S"'), (None, "<Right> <Right> <Right> <Down> <Down>"),
                                 (line_key, f'"{line_key.upper()}"')):
                if problem:
                    break
                if typed is None:
                    problem = run.press(taken)
                    continue
                problem = self.type_as(run, typed, taken)
            self.check(f"{build} --caps-lock on: s sets a point", problem)
            for typed, taken in (("w", '"W"'), ("y", '"Y"'), ("a", '"A"'), ("B", '"b"')):
                if problem:
                    break
                problem = self.type_as(run, typed, taken)
            self.check(f"{build} --caps-lock on: Shift gives small letters", problem)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--only", nargs="*", default=[], help="run only the cases of these names")
    parser.add_argument("--build", choices=("ZORV", "ZORVH"), action="append",
                        help="run only this build's cases (may be given twice; both when not given)")
    args = parser.parse_args()
    only = set(args.only)
    for tool in ("Xvfb", "xdotool", "convert", "identify", "xwininfo", "xprop", "xmessage"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool} (Debian packages: xvfb xdotool imagemagick x11-utils)")
            return 1
    server = Xvfb(SCREEN_W, SCREEN_H, timeout=START_TIMEOUT)
    env = server.env(os.environ)
    # A sanitized build: the window system's libraries keep a little memory to the end.
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    # Where a run without a terminal notes its rescue file for the next start: not the user's own.
    state_home = tempfile.mkdtemp(prefix="zorv-state-")
    env["XDG_STATE_HOME"] = state_home
    try:
        x = XDisplay(server)
        x.bind_keysym(0x1000000 + ord(CHECKER))
        suite = Suite(os.path.abspath(args.bin_dir), env, x)
        for build in args.build or ("ZORV", "ZORVH"):
            suite.no_display(build)
            cases = [(suite.command_line,), (suite.drawing,), (suite.break_stop,), (suite.window_size,),
                     (suite.full_screen,), (suite.full_screen_managed,), (suite.window_icon,), (suite.caps_lock,),
                     (suite.caps_lock_on,), (suite.screenshot_key,), (suite.open_figure,), (suite.own_folder,)]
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
        x.close()
    finally:
        server.stop()
        shutil.rmtree(state_home, ignore_errors=True)
    print(f"{suite.keys_sent} keys sent, {suite.keys_lost} lost at a poll's flush and sent again")
    print(f"{suite.passed} passed, {suite.failed} failed")
    return 0 if suite.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
