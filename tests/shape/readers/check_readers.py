#!/usr/bin/env python3
"""zorv-shape's models read by the tools that consume them.

For the README's cube and a mixed figure (three strokes in the three colours and a lone point):
- the OBJ in Blender (both importers), MeshLab, three.js's OBJLoader and assimp, each with the
  figure's edges and points and no warning; the OBJ back through from-obj byte for byte;
- the glTF (.gltf and .glb) in the Khronos validator (no error, warning, info or hint) and
  three.js's GLTFLoader, each stroke code's segments;
- the DXF in ezdxf (its audit finds nothing) and LibreCAD (prints it to a PDF).

A reader that is not installed is left out and named; then the exit status is 77 (skipped)
once the others pass. usage: check_readers.py --shape ZORV_SHAPE --figures DIR
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# Debian's Python, where python3-ezdxf lives, whatever python3 is first on the path.
DEBIAN_PYTHON = "/usr/bin/python3"

failures = []
left_out = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def run(command, timeout=180, env=None, cwd=None):
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, env=env, cwd=cwd)
    return done.returncode, done.stdout + done.stderr


def have(program):
    if shutil.which(program):
        return True
    if program not in left_out:
        left_out.append(program)
    return False


def figure_counts(shape, figure):
    """The figure's lines by stroke code and its lone points, as info tells them."""
    status, out = run([shape, "info", figure])
    assert status == 0, out
    codes = re.search(r"^lines   (\d+) \(stroke code 1: (\d+), 2: (\d+), 3: (\d+)", out, re.M)
    points = re.search(r"^points  (\d+) alone", out, re.M)
    return int(codes.group(1)), [int(codes.group(i)) for i in (2, 3, 4)], int(points.group(1))


BLENDER_COUNT = """
import bpy, sys
importer, path = sys.argv[sys.argv.index("--") + 1:]
bpy.ops.wm.read_factory_settings(use_empty=True)
if importer == "wm.obj_import":
    bpy.ops.wm.obj_import(filepath=path)
else:
    bpy.ops.import_scene.obj(filepath=path)
edges = sum(len(o.data.edges) for o in bpy.data.objects if o.type == "MESH")
faces = sum(len(o.data.polygons) for o in bpy.data.objects if o.type == "MESH")
print("COUNTED edges", edges, "faces", faces)
"""


def blender(obj, lines, points, work):
    if not have("blender"):
        return
    script = os.path.join(work, "blender_count.py")
    with open(script, "w") as f:
        f.write(BLENDER_COUNT)
    for importer in ("wm.obj_import", "import_scene.obj"):
        status, out = run(["blender", "-b", "--factory-startup", "--python", script, "--", importer, obj])
        counted = re.search(r"^COUNTED edges (\d+) faces (\d+)", out, re.M)
        check(status == 0 and counted and int(counted.group(1)) == lines and counted.group(2) == "0",
              f"Blender {importer}: {lines} edges, no faces ({counted.group(0) if counted else out[-300:]})")
        # Blender has no point element: its note on a p element is the one word allowed.
        notes = [l for l in out.splitlines()
                 if re.search(r"warn|error|not supported|not recognized", l, re.I)
                 and not (points and "OBJ element not recognized: 'p " in l)]
        check(not notes, f"Blender {importer}: no warning {notes}")


def virtual_display():
    """An Xvfb on a display number nothing holds (it picks and tells it), and the number."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", "640x480x24"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def meshlab(obj, lines, work):
    if not have("meshlabserver") or not have("Xvfb"):
        return
    back = os.path.join(work, "meshlab.obj")
    # MeshLab needs OpenGL, so a display.
    server, display = virtual_display()
    try:
        status, out = run(["meshlabserver", "-i", obj, "-o", back], env=dict(os.environ, DISPLAY=display))
    finally:
        server.terminate()
        server.wait()
    written = open(back).read() if os.path.exists(back) else ""
    check(status == 0 and len(re.findall(r"^l ", written, re.M)) == lines,
          f"MeshLab writes back {lines} edges ({len(re.findall(r'^l ', written, re.M))})")
    notes = [l for l in out.splitlines() if re.search(r"warn|error", l, re.I)]
    check(not notes, f"MeshLab: no warning {notes}")


def assimp(obj, lines, points):
    if not have("assimp"):
        return
    # Raw: the post-processing of assimp's own info command works on triangles only.
    status, out = run(["assimp", "info", obj, "-r", "-l"])
    faces = re.search(r"^Faces:\s+(\d+)", out, re.M)
    check(status == 0 and faces and int(faces.group(1)) == lines + points,
          f"assimp: {lines} lines and {points} points as faces ({faces.group(0) if faces else out[-300:]})")
    notes = [l for l in out.splitlines() if l.startswith(("Warn", "Error"))]
    check(not notes, f"assimp: no warning {notes}")


def three(kind, path, by_code, points):
    if not have("node"):
        return
    if not os.path.isdir(os.path.join(HERE, "node_modules", "three")):
        left_out.append("three.js and gltf-validator (npm ci in tests/shape/readers)")
        return
    status, out = run(["node", os.path.join(HERE, "three_loaders.mjs"), kind, path], cwd=HERE)
    segments = sum(float(n) for n in re.findall(r"^lines \S* (\S+)", out, re.M))
    dots = sum(float(n) for n in re.findall(r"^points \S* (\S+)", out, re.M))
    meshes = re.findall(r"^mesh ", out, re.M)
    name = "OBJLoader" if kind == "obj" else "GLTFLoader"
    check(status == 0 and segments == sum(by_code) and dots == points and not meshes,
          f"three.js {name}: {sum(by_code)} segments, {points} points ({segments:g}, {dots:g}, {len(meshes)} meshes)")
    if kind == "gltf":
        report = re.search(r"^validator (\d+) (\d+) (\d+) (\d+)", out, re.M)
        check(report and report.groups() == ("0", "0", "0", "0"),
              f"gltf-validator {os.path.basename(path)}: 0 errors, warnings, infos, hints "
              f"({report.group(0) if report else out[-300:]}) {re.findall(r'^issue .*', out, re.M)}")
        # One primitive per stroke code the figure uses.
        per_code = [float(n) for n in re.findall(r"^lines \S* (\S+) stroke", out, re.M)]
        check(per_code == [n for n in by_code if n], f"GLTFLoader: the segments of each stroke code {per_code}")


DXF_CHECK = """
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
msp = doc.modelspace()
print("AUDIT", len(auditor.errors), len(auditor.fixes))
print("COUNT", len(msp.query("LINE")), len(msp.query("POINT")))
print("LAYERS", " ".join(f"{l.dxf.name}:{l.dxf.color}" for l in doc.layers))
print("UNITS", doc.header.get("$INSUNITS"))
for e in list(auditor.errors) + list(auditor.fixes):
    print("ISSUE", e.message)
"""


def dxf(path, lines, points, work):
    status, out = run([DEBIAN_PYTHON, "-c", "import ezdxf"])
    if status != 0:
        left_out.append("ezdxf (python3-ezdxf)")
    else:
        status, out = run([DEBIAN_PYTHON, "-c", DXF_CHECK, path])
        check(status == 0 and "AUDIT 0 0" in out, f"ezdxf audit: no error, nothing fixed {re.findall('ISSUE.*', out)}")
        check(f"COUNT {lines} {points}" in out, f"ezdxf: {lines} LINE, {points} POINT ({re.findall('COUNT.*', out)})")
        layers = dict(item.split(":") for item in re.search(r"^LAYERS (.*)", out, re.M).group(1).split())
        check(all(f"STROKE{c}" in layers for c in (1, 2, 3)) and "POINT" in layers,
              f"ezdxf: a layer per stroke code and the points' ({layers})")
        check("UNITS 0" in out, "ezdxf: units declared, none")
    if have("librecad"):
        # The PDF beside the drawing, under its name.
        pdf = os.path.splitext(path)[0] + ".pdf"
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        status, out = run(["librecad", "dxf2pdf", "-a", path], env=env)
        check(status == 0 and os.path.exists(pdf) and os.path.getsize(pdf) > 0 and "DONE" in out,
              "LibreCAD prints it to a PDF")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shape", required=True)
    parser.add_argument("--figures", required=True)
    args = parser.parse_args()
    shape = os.path.abspath(args.shape)
    figures = [os.path.join(args.figures, "CUBE.SHP"), os.path.join(HERE, "MIXED.SHP")]
    with tempfile.TemporaryDirectory(prefix="zorv-readers-") as work:
        for figure in figures:
            name = os.path.splitext(os.path.basename(figure))[0].lower()
            print(f"== {os.path.basename(figure)}", flush=True)
            lines, by_code, points = figure_counts(shape, figure)
            obj = os.path.join(work, name + ".obj")
            status, out = run([shape, "obj", figure, "--out", obj])
            assert status == 0, out
            back = os.path.join(work, name + ".SHP")
            status, out = run([shape, "from-obj", obj, "--out", back])
            check(status == 0 and open(back, "rb").read() == open(figure, "rb").read(),
                  "from-obj gives the shape file back byte for byte")
            blender(obj, lines, points, work)
            meshlab(obj, lines, work)
            assimp(obj, lines, points)
            three("obj", obj, by_code, points)
            for extension in (".gltf", ".glb"):
                model = os.path.join(work, name + extension)
                status, out = run([shape, "gltf", figure, "--out", model])
                assert status == 0, out
                three("gltf", model, by_code, points)
            drawing = os.path.join(work, name + ".dxf")
            status, out = run([shape, "dxf", figure, "--out", drawing])
            assert status == 0, out
            dxf(drawing, lines, points, work)
    if failures:
        print(f"{len(failures)} failed", file=sys.stderr)
        return 1
    if left_out:
        print("left out, not installed: " + ", ".join(sorted(set(left_out))))
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
