#!/usr/bin/env python3
"""scripts/on_error.sh: a command that stops a script names the script, the file and line, the
command and its exit status on standard error; a failure the script handles prints nothing. And
every script of scripts/ that stops on errors takes it.

usage: on_error_test.py SCRIPTS_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

# name, body (after set -euo pipefail and the trap), exit status, lines expected on stderr (regular
# expressions, in order; None: stderr must be empty)
CASES = [
    ("a command at the top",
     "echo start\nfalse\necho never\n", 1,
     [r"^t\.sh: stopped \(exit 1\) at t\.sh:5: false$"]),
    ("a pipeline that fails at its start, in a command substitution",
     "mirror=$(sed -n p /no/such/file | head -1)\necho never\n", 2,
     [r"sed: can't read", r"^t\.sh: stopped \(exit 2\) at t\.sh:4: mirror=\$\(sed -n p /no/such/file \| head -1\)$"]),
    ("inside a function, with where it was called from",
     "step() {\n  grep -q x /no/such/file\n}\nrun() { step; }\nrun\n", 2,
     [r"grep: /no/such/file", r"^t\.sh: stopped \(exit 2\) at t\.sh:5: grep -q x /no/such/file$",
      r"^  called from t\.sh:7$", r"^  called from t\.sh:8$"]),
    ("a subshell", "(cd / && exit 3)\n", 3,
     [r"^t\.sh: stopped \(exit 3\) at t\.sh:4: \(cd / && exit 3\)$"]),
    ("failures the script handles: if, ||, set +e, a substitution that goes on",
     "if false; then :; fi\nfalse || true\nset +e\nfalse\nset -e\nx=$(false; echo on)\necho \"$x\"\n", 0, None),
]


def main():
    scripts = os.path.abspath(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory(prefix="zorv-on-error-") as work:
        for name, body, status, expected in CASES:
            with open(os.path.join(work, "t.sh"), "w") as f:
                f.write(f"set -euo pipefail\nsource {scripts}/on_error.sh\n\n{body}")
            run = subprocess.run(["bash", "t.sh"], cwd=work, capture_output=True, text=True, timeout=60)
            lines = run.stderr.splitlines()
            ok = run.returncode == status and "never" not in run.stdout
            if expected is None:
                ok = ok and not lines
            else:
                ok = ok and len(lines) == len(expected) and all(re.search(e, l) for e, l in zip(expected, lines))
            failures += not ok
            print(f"{'ok  ' if ok else 'FAIL'} {name}" + ("" if ok else f": exit {run.returncode}, stderr {lines!r}"))

    # Every script that stops on errors says why.
    for script in sorted(os.listdir(scripts)):
        path = os.path.join(scripts, script)
        text = open(path).read()
        if script == "on_error.sh" or "set -e" not in text:
            continue
        takes = re.search(r"^set -euo pipefail\n(?:.*\n){0,3}source scripts/on_error\.sh$", text, re.M)
        failures += not takes
        print(f"{'ok  ' if takes else 'FAIL'} scripts/{script} takes on_error.sh")

    print(f"on_error: {failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
