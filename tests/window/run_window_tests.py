#!/usr/bin/env python3
"""ZORV and ZORVH in a real window under Xvfb, driven by xdotool.

Each case starts a build in a fresh directory, types keys into its window and compares
screenshots with what zorv-replay says the same keys leave on the virtual screen: every virtual
pixel is sampled at its centre in the window, where the 4:3 scaling puts it.

usage: run_window_tests.py --bin-dir DIR   (holding ZORV, ZORVH and zorv-replay)
Needs: Xvfb, xdotool, import (ImageMagick).
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WINDOW_TIMEOUT = 10.0
SCREEN_TIMEOUT = 5.0
KEY_GAP = 0.15  # the edit loop discards keys typed faster than its passes


# ---- the display ----

def start_xvfb():
    for number in range(99, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        display = f":{number}"
        proc = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            if proc.poll() is not None:
                break
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return proc, display
            time.sleep(0.05)
        proc.kill()
    raise RuntimeError("could not start Xvfb")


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


# ---- a program in a window ----

class Run:
    def __init__(self, env, binary, workdir):
        self.env = env
        self.workdir = workdir
        self.stderr_path = os.path.join(workdir, ".stderr")
        self.stderr_file = open(self.stderr_path, "wb")
        self.proc = subprocess.Popen([binary], cwd=workdir, env=env, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr_file)
        self.window = None

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=20)

    def wait_for_window(self, title):
        deadline = time.time() + WINDOW_TIMEOUT
        while time.time() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", f"^{title}$")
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

    def screenshot(self):
        """(width, height, bytes RGB) of the window's inside."""
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.env, capture_output=True, text=True)
        width = int(next(l for l in info.stdout.splitlines() if "Width:" in l).split()[-1])
        height = int(next(l for l in info.stdout.splitlines() if "Height:" in l).split()[-1])
        raw = subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, timeout=20).stdout
        if len(raw) != width * height * 3:
            return None
        return width, height, raw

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


# ---- what the screen should show ----

def replay(replay_bin, build, keys, workdir):
    script = os.path.join(workdir, ".keys")
    with open(script, "w") as f:
        f.write(keys + "\n")
    out = subprocess.run([replay_bin, "--build", build, "--keys", script, "--dir", workdir, "--dump", "-"],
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
    width, height, raw = shot
    x0, y0, w, h = presentation_rect(vw, vh, width, height)
    ox, oy = pixel_centre(vx, vw, x0, w), pixel_centre(vy, vh, y0, h)
    i = (oy * width + ox) * 3
    return raw[i], raw[i + 1], raw[i + 2]


def compare(shot, snapshot):
    """None when the window shows the snapshot's screen; else what differs."""
    rows, blinking = expected_classes(snapshot)
    vh, vw = len(rows), len(rows[0])
    colour_of = {}
    mismatches = 0
    for vy in range(vh):
        for vx in range(vw):
            if (vx, vy) in blinking:
                continue
            rgb = sample(shot, vx, vy, vw, vh)
            cls = rows[vy][vx]
            if cls == 0:
                if max(rgb) > 16:
                    mismatches += 1
                continue
            seen = colour_of.setdefault(cls, rgb)
            if seen != rgb or max(rgb) <= 16:
                mismatches += 1
    if mismatches:
        if os.environ.get("ZORV_WINDOW_TEST_KEEP"):
            path = os.path.join(os.environ["ZORV_WINDOW_TEST_KEEP"], f"mismatch-{time.time():.3f}.rgb")
            with open(path, "wb") as f:
                f.write(shot[2])
        return f"{mismatches} virtual pixels differ"
    shades = list(colour_of.values())
    if len(set(shades)) != len(shades):
        return f"different colours shown alike: {colour_of}"
    return None


def wait_for_screen(run, snapshot, timeout=SCREEN_TIMEOUT):
    deadline = time.time() + timeout
    problem = "no screenshot"
    while time.time() < deadline:
        shot = run.screenshot()
        if shot:
            problem = compare(shot, snapshot)
            if problem is None:
                return None
        time.sleep(0.1)
    return problem


def is_green(rgb):
    r, g, b = rgb
    return g > 96 and r < g // 2 and b < g // 2


def is_cyan(rgb):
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

    def start(self, build):
        workdir = tempfile.mkdtemp(prefix=f"zorv-window-{build}-")
        run = Run(self.env, os.path.join(self.bins, build), workdir)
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
            row, column = help_screen["screen"]["textRow"], help_screen["screen"]["textColumn"]
            cell = [((column - 1) * 8 + gx, (row - 1) * 8 + gy) for gy in range(8) for gx in range(8)]
            self.check(f"{build}: the text cursor blinks on the help screen",
                       blinks(run, lambda shot: any(is_green(sample(shot, x, y, 640, 200)) for x, y in cell)))

            run.keys("space")
            self.check(f"{build}: a key brings the drawing screen", wait_for_screen(run, self.expect(build, '" "')))

            # The cursor blinks at the centre: seen in some frames, not in others.
            width = 320 if build == "ZORV" else 640
            self.check(f"{build}: the drawing cursor blinks",
                       blinks(run, lambda shot: max(sample(shot, width // 2, 100, width, 200)) > 16))

            run.keys("S")
            snapshot = self.expect(build, '" " "S"')
            problem = wait_for_screen(run, snapshot)
            self.check(f"{build}: S at the start", problem)

            run.keys("Right", "Right", "Right", "Down", "Down", line_key)
            keys = f'" " "S" <Right> <Right> <Right> <Down> <Down> "{line_key}"'
            snapshot = self.expect(build, keys)
            problem = wait_for_screen(run, snapshot)
            if problem is None and build == "ZORV":
                # Colour 1 of colour set 1 on the line's first pixel, the centre.
                rgb = sample(run.screenshot(), 160, 100, 320, 200)
                if not is_cyan(rgb):
                    problem = f"the line starts in {rgb}, not cyan"
            self.check(f"{build}: arrows, S and {line_key} draw the line", problem)

            # Another shape of window: the same picture, 4:3, between black bars.
            run.xdotool("windowmove", "--sync", run.window, "0", "0")
            run.xdotool("windowsize", "--sync", run.window, "1200", "600")
            problem = wait_for_screen(run, snapshot)
            if problem is None:
                shot = run.screenshot()
                width, height, raw = shot
                bars = [raw[(y * width + x) * 3:(y * width + x) * 3 + 3] for y in range(0, height, 50)
                        for x in (0, 10, width - 10, width - 1)]
                if width != 1200 or any(max(p) > 16 for p in bars):
                    problem = f"window {width}x{height}, bars not black"
            self.check(f"{build}: a resized window letterboxes the picture", problem)
            run.xdotool("windowsize", "--sync", run.window, "960", "720")

            run.keys("W", "Y")
            run.type("CUBE1")
            run.keys("Return")
            keys += ' "W" "Y" "CUBE1" <Enter>'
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

    def closing(self, build):
        run = self.start(build)
        try:
            wait_for_screen(run, self.expect(build, ""))
            run.keys("space")
            time.sleep(0.3)
            run.proc.send_signal(signal.SIGTERM)  # SDL makes it the window's quit request
            code = run.wait_exit(5)
            self.check(f"{build}: a quit request ends like !", None if code == 0 else f"exit code {code}")
        finally:
            run.close()
            shutil.rmtree(run.workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "xwininfo"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool} (Debian packages: xvfb xdotool imagemagick x11-utils)")
            return 1
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    # A sanitized build: the window system's libraries keep a little memory to the end.
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    suite = Suite(os.path.abspath(args.bin_dir), env)
    try:
        for build in ("ZORV", "ZORVH"):
            suite.no_display(build)
            for case in (suite.drawing, suite.break_stop, suite.closing):
                try:
                    case(build)
                except Exception as error:  # a case that cannot even run counts as failed
                    suite.check(f"{build}: {case.__name__}", f"{type(error).__name__}: {error}")
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"{suite.passed} passed, {suite.failed} failed")
    return 0 if suite.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
