#!/usr/bin/env bash
# Builds everything and runs every test: the suite with the key-script runs and the window tests,
# the install rules and the Debian package (scripts/package_check.sh), the web page in headless
# Chromium, a short pass of every fuzz target, a build with strict warnings (-Wconversion -Wshadow
# -Werror), then the suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# ZORV_JOBS sets the number of parallel build jobs (default: all cores).
# Each stage prints its name and time; the end sums them up and names every test left out and why.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
jobs="${ZORV_JOBS:-$(nproc)}"
export ZORV_JOBS="$jobs"

stages=()
left_out=()
current=""
started=$SECONDS

# stage NAME COMMAND...: runs the command as one named, timed step.
stage() {
  current="$1"
  shift
  echo "== $current"
  local start=$SECONDS
  "$@"
  stages+=("$(printf '%-16s %5d s' "$current" $((SECONDS - start)))")
  echo "== $current: $((SECONDS - start)) s"
  current=""
}

# beside NAME COMMAND...: starts the command as a named step that runs beside the stages after it,
# its output kept until `joined NAME` waits for it, prints it whole and counts its time.
declare -A beside_pid beside_start beside_log
beside() {
  local name="$1"
  shift
  echo "== $name: started beside the next stages"
  beside_log[$name]="$(mktemp "${TMPDIR:-/tmp}/zorv-stage-XXXXXX")"
  beside_start[$name]=$SECONDS
  "$@" >"${beside_log[$name]}" 2>&1 &
  beside_pid[$name]=$!
}

joined() {
  local name="$1" status=0
  wait "${beside_pid[$name]}" || status=$?
  echo "== $name"
  cat "${beside_log[$name]}"
  rm -f "${beside_log[$name]}"
  unset "beside_pid[$name]"
  if [ "$status" -ne 0 ]; then
    current="$name"
    return "$status"
  fi
  stages+=("$(printf '%-16s %5d s (beside)' "$name" $((SECONDS - ${beside_start[$name]})))")
  echo "== $name: $((SECONDS - ${beside_start[$name]})) s"
}

summary() {
  local status=$?
  local name
  # A step beside that is still running when a stage fails is let finish, never cut off mid-install.
  for name in "${!beside_pid[@]}"; do
    echo "== $name (beside; the stages stopped before it was joined)"
    wait "${beside_pid[$name]}" 2>/dev/null || echo "  $name: FAILED"
    cat "${beside_log[$name]}"
    rm -f "${beside_log[$name]}"
  done
  echo "== summary"
  local line
  for line in "${stages[@]}"; do echo "  $line"; done
  [ -n "$current" ] && echo "  $current: FAILED (exit $status)"
  for line in "${left_out[@]}"; do echo "  left out: $line"; done
  echo "  total            $((SECONDS - started)) s"
}
trap summary EXIT

# The tests a ctest run skipped, each with the reason it gave.
note_skipped() {
  local name="$1" junit="$2" line
  while IFS= read -r line; do left_out+=("$name: $line"); done < <(python3 - "$junit" <<'PY'
import sys, xml.etree.ElementTree as tree
for case in tree.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") == "run" or case.find("skipped") is None:
        continue
    lines = (case.findtext("system-out") or "").splitlines()
    reason = next((lines[i + 1].strip() for i, l in enumerate(lines[:-1]) if l.endswith(": Skipped")), "")
    print(case.get("name") + (": " + reason if reason else ""))
PY
  )
}

build_suite() {
  local preset="$1"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

test_suite() {
  local preset="$1"
  ctest --preset "$preset" -j "$jobs" --output-junit junit.xml
  note_skipped "$preset tests" "build/$preset/junit.xml"
}

stage "packages" zorv_ensure_packages "${zorv_build_packages[@]}" "${zorv_window_test_packages[@]}" "${zorv_package_packages[@]}"
stage "shape readers" zorv_prepare_shape_readers
stage "format" scripts/format.sh --check
stage "release build" build_suite release
stage "release tests" test_suite release
if [ -n "${ZORV_SKIP_FRESH_INSTALL:-}" ]; then
  left_out+=("the install on a fresh Debian 12: ZORV_SKIP_FRESH_INSTALL is set")
elif [ "$(id -u)" -ne 0 ]; then
  left_out+=("the install on a fresh Debian 12: debootstrap and chroot need root")
fi
# The package check waits mostly on the network (a fresh Debian 12 is fetched): it runs beside
# the stages after it.
beside "package check" scripts/package_check.sh
stage "web page" scripts/web_test.sh build/release
stage "fuzz" scripts/fuzz.sh 10
# Every warning of -Wconversion and -Wshadow is an error here; the build is only a check.
stage "strict build" build_suite strict
stage "sanitize build" build_suite sanitize
stage "sanitize tests" test_suite sanitize
joined "package check"
