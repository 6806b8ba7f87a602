#!/usr/bin/env python3
"""Runs the key-script cases through zorv-replay and compares what each run leaves behind.

A case is a directory under --cases. For each build (ZORV, ZORVH) it may hold:
  BUILD.keys or all.keys       the key script (all.keys serves every build without its own)
  BUILD.expect.json            what the run must leave behind (required for the build to run)
  setup/, BUILD.setup/         files copied into the run's directory (--dir) before the run

An expect file is a JSON object with any of:
  "exitCode": n                default 0
  "stderr": "regex"            searched in the tool's standard error
  "snapshot": {path: value}    paths like "state.nextSlot", "screen.text[0]", "state.points[2]";
                               list indices count from 0. "screen.graphicsText[i]" reads text row
                               i + 1 of a graphics screen back through the snapshot's own font.
                               A string compared with a list of character codes compares the text
                               (trailing blanks ignored); {"$regex": r} matches such a text or a
                               string; an object deep-matches only the keys it names.
  "files": {name: expectation}        expectation: {"hex": "..."} (blanks ignored), {"base64": "..."},
                               {"text": "..."} or null for a file that must not exist
  "onlyFiles": [names]         exactly these files are in the run's directory afterwards
  "png": {"scale": n}          also writes --png with --scale n and checks the PNG's size
  "png": {"aspect": true}      the same with --aspect (the monitor's shape) instead of --scale
"""

import argparse
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

BUILDS = ("ZORV", "ZORVH")

# Code page 437 pictures of codes 0 to 31 and 127; the rest as Python's cp437 codec has them.
LOW_PICTURES = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_char(code):
    if code < 32:
        return LOW_PICTURES[code]
    if code == 127:
        return "⌂"
    return bytes([code]).decode("cp437")


def codes_text(codes):
    return "".join(cp437_char(c) for c in codes)


def normalise_expected_text(text):
    # Control characters written as such in an expectation stand for their pictures.
    return "".join(LOW_PICTURES[ord(c)] if ord(c) < 32 else ("⌂" if c == "\x7f" else c) for c in text)


class Mismatch(Exception):
    pass


def graphics_text(snapshot, row):
    pixels = snapshot["screen"]["pixels"]
    if pixels is None:
        raise Mismatch("screen.graphicsText: the screen is not a graphics screen")
    font = bytes.fromhex(snapshot["font"])
    glyphs = {}
    for code in list(range(32, 127)) + list(range(0, 32)) + list(range(127, 256)):
        glyphs.setdefault(font[code * 8:code * 8 + 8], code)
    width = len(pixels[0])
    out = []
    for column in range(width // 8):
        cell = bytes(
            sum(0x80 >> bit for bit in range(8) if pixels[row * 8 + line][column * 8 + bit] != "0")
            for line in range(8))
        code = glyphs.get(cell)
        out.append("?" if code is None else cp437_char(code))
    return "".join(out)


def resolve(snapshot, path):
    parts = re.findall(r"[^.\[\]]+|\[\d+\]", path)
    if len(parts) >= 2 and parts[0] == "screen" and parts[1] == "graphicsText":
        if len(parts) != 3 or not parts[2].startswith("["):
            raise Mismatch(f"{path}: graphicsText needs a row index")
        row = int(parts[2][1:-1])
        if not 0 <= row < 25:
            raise Mismatch(f"{path}: no such row")
        return graphics_text(snapshot, row).rstrip()
    value = snapshot
    for part in parts:
        if part.startswith("["):
            index = int(part[1:-1])
            if not isinstance(value, (list, str)) or index >= len(value):
                raise Mismatch(f"{path}: no element {index}")
            value = value[index]
        else:
            if not isinstance(value, dict) or part not in value:
                raise Mismatch(f"{path}: no field {part}")
            value = value[part]
    return value


def as_single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def is_codes(value):
    return isinstance(value, list) and all(isinstance(c, int) and not isinstance(c, bool) for c in value)


def match(expected, actual, where):
    if isinstance(expected, dict) and set(expected) == {"$regex"}:
        text = codes_text(actual).rstrip() if is_codes(actual) else actual
        if not isinstance(text, str) or re.fullmatch(expected["$regex"], text.rstrip()) is None:
            raise Mismatch(f"{where}: {text!r} does not match /{expected['$regex']}/")
        return
    if isinstance(expected, str) and is_codes(actual):
        text = codes_text(actual).rstrip()
        if text != normalise_expected_text(expected).rstrip():
            raise Mismatch(f"{where}: text {text!r}, expected {expected!r}")
        return
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            raise Mismatch(f"{where}: {actual!r} is not an object")
        for key, value in expected.items():
            if key not in actual:
                raise Mismatch(f"{where}.{key}: missing")
            match(value, actual[key], f"{where}.{key}")
        return
    if isinstance(expected, list):
        if not isinstance(actual, list) or len(actual) != len(expected):
            raise Mismatch(f"{where}: {actual!r}, expected {expected!r}")
        for i, (e, a) in enumerate(zip(expected, actual)):
            match(e, a, f"{where}[{i}]")
        return
    if isinstance(expected, (int, float)) and not isinstance(expected, bool):
        if not isinstance(actual, (int, float)) or isinstance(actual, bool) or as_single(expected) != as_single(actual):
            raise Mismatch(f"{where}: {actual!r}, expected {expected!r}")
        return
    if expected != actual:
        raise Mismatch(f"{where}: {actual!r}, expected {expected!r}")


def expected_bytes(expectation):
    if "hex" in expectation:
        return bytes.fromhex("".join(expectation["hex"].split()))
    if "base64" in expectation:
        return base64.b64decode(expectation["base64"])
    if "text" in expectation:
        return expectation["text"].encode("latin-1")
    raise Mismatch(f"bad file expectation {expectation!r}")


def png_size(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise Mismatch("--png: not a PNG file")
    if zlib.crc32(data[12:29]) != struct.unpack(">I", data[29:33])[0]:
        raise Mismatch("--png: bad IHDR checksum")
    return struct.unpack(">II", data[16:24])


def run_case(replay, case_dir, build, keys, expect_path):
    with open(expect_path, encoding="utf-8") as f:
        expect = json.load(f)
    problems = []
    with tempfile.TemporaryDirectory(prefix="zorv-e2e-") as work:
        run_dir = os.path.join(work, "dir")
        os.mkdir(run_dir)
        for setup in ("setup", build + ".setup"):
            source = os.path.join(case_dir, setup)
            if os.path.isdir(source):
                for name in sorted(os.listdir(source)):
                    shutil.copyfile(os.path.join(source, name), os.path.join(run_dir, name))
        dump = os.path.join(work, "snapshot.json")
        command = [replay, "--build", build, "--keys", keys, "--dir", run_dir, "--dump", dump]
        png = expect.get("png")
        if png is not None:
            command += ["--png", os.path.join(work, "screen.png")]
            command += ["--aspect"] if png.get("aspect") else ["--scale", str(png.get("scale", 1))]
        try:
            done = subprocess.run(command, capture_output=True, timeout=120)
        except subprocess.TimeoutExpired:
            return ["the run did not end within 120 seconds"]
        stderr = done.stderr.decode("utf-8", "replace")
        if done.returncode != expect.get("exitCode", 0):
            problems.append(f"exit code {done.returncode}, expected {expect.get('exitCode', 0)}; stderr: {stderr.strip()}")
        if "stderr" in expect and re.search(expect["stderr"], stderr) is None:
            problems.append(f"stderr {stderr.strip()!r} does not contain /{expect['stderr']}/")
        if "snapshot" in expect:
            try:
                with open(dump, encoding="utf-8") as f:
                    snapshot = json.load(f)
            except (OSError, ValueError) as e:
                problems.append(f"no readable snapshot: {e}")
                snapshot = None
            if snapshot is not None:
                for path, value in expect["snapshot"].items():
                    try:
                        match(value, resolve(snapshot, path), path)
                    except Mismatch as e:
                        problems.append(str(e))
        for name, expectation in expect.get("files", {}).items():
            path = os.path.join(run_dir, name)
            try:
                if expectation is None:
                    if os.path.exists(path):
                        problems.append(f"file {name} exists, expected none")
                    continue
                if not os.path.isfile(path):
                    problems.append(f"file {name} is missing")
                    continue
                with open(path, "rb") as f:
                    data = f.read()
                want = expected_bytes(expectation)
                if data != want:
                    problems.append(f"file {name}: {data.hex(' ')}, expected {want.hex(' ')}")
            except Mismatch as e:
                problems.append(str(e))
        if "onlyFiles" in expect:
            present = sorted(os.listdir(run_dir))
            if present != sorted(expect["onlyFiles"]):
                problems.append(f"files {present}, expected {sorted(expect['onlyFiles'])}")
        if png is not None and not problems:
            try:
                width, height = png_size(os.path.join(work, "screen.png"))
                want = tuple(png.get("size", (0, 0)))
                if want != (0, 0) and (width, height) != want:
                    problems.append(f"--png size {width}x{height}, expected {want[0]}x{want[1]}")
            except (OSError, Mismatch) as e:
                problems.append(str(e))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--replay", required=True, help="the zorv-replay program")
    parser.add_argument("--cases", required=True, help="the directory of cases")
    parser.add_argument("-k", dest="only", default="", help="run only cases whose name contains this")
    args = parser.parse_args()

    passed = failed = 0
    for case in sorted(os.listdir(args.cases)):
        case_dir = os.path.join(args.cases, case)
        if not os.path.isdir(case_dir) or args.only not in case:
            continue
        for build in BUILDS:
            expect = os.path.join(case_dir, build + ".expect.json")
            keys = os.path.join(case_dir, build + ".keys")
            if not os.path.exists(keys):
                keys = os.path.join(case_dir, "all.keys")
            if not os.path.exists(expect):
                continue
            name = f"{case} [{build}]"
            if not os.path.exists(keys):
                problems = ["no key script"]
            else:
                try:
                    problems = run_case(args.replay, case_dir, build, keys, expect)
                except (OSError, ValueError) as e:
                    problems = [f"{type(e).__name__}: {e}"]
            if problems:
                failed += 1
                print(f"FAIL {name}")
                for problem in problems:
                    print(f"     {problem}")
            else:
                passed += 1
                print(f"ok   {name}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
