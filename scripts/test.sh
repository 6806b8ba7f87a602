#!/usr/bin/env bash
# Builds everything and runs every test: the suite, built with strict warnings (-Wconversion
# -Wshadow -Werror), with the key-script runs and the window tests; the install rules and the
# Debian package (scripts/package_check.sh); the web page in headless Chromium; the suite once more
# under AddressSanitizer and UndefinedBehaviorSanitizer; a short pass of every fuzz target.
# Steps that wait on other things than the processors run beside the others.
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

# beside NAME COMMAND...: starts the command (a script, or a function of stages) beside the stages
# after it, its output kept until `joined NAME` waits for it and prints it whole. The stages it runs
# and the tests they leave out join the summary then.
declare -A beside_pid beside_start beside_log
beside() {
  local name="$1"
  shift
  echo "== $name: started beside the next stages"
  beside_log[$name]="$(mktemp "${TMPDIR:-/tmp}/zorv-stage-XXXXXX")"
  beside_start[$name]=$SECONDS
  (
    stages=() left_out=() current=""
    trap 'beside_state >"${beside_log[$name]}.state"' EXIT
    "$@"
  ) >"${beside_log[$name]}" 2>&1 &
  beside_pid[$name]=$!
}

# What a step beside hands back: its stages, the tests it left out, the stage it failed in.
beside_state() {
  local line
  for line in "${stages[@]}"; do printf 'stages+=(%q)\n' "$line"; done
  for line in "${left_out[@]}"; do printf 'left_out+=(%q)\n' "$line"; done
  [ -z "$current" ] || printf 'inner=%q\n' "$current"
}

# Waits for a step beside, prints its output and takes its stages in; returns its status.
take_beside() {
  local name="$1" status=0 inner=""
  wait "${beside_pid[$name]}" || status=$?
  cat "${beside_log[$name]}"
  if [ -e "${beside_log[$name]}.state" ]; then
    # shellcheck disable=SC1090
    source "${beside_log[$name]}.state"
  fi
  rm -f "${beside_log[$name]}" "${beside_log[$name]}.state"
  unset "beside_pid[$name]"
  beside_failed="$name${inner:+: $inner}"
  return "$status"
}

joined() {
  local name="$1" status=0
  echo "== $name"
  take_beside "$name" || status=$?
  if [ "$status" -ne 0 ]; then
    current="$beside_failed"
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
    take_beside "$name" || echo "  $beside_failed: FAILED"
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

# Every package of every stage at once: the steps that run side by side never wait on apt's lock.
# shellcheck disable=SC2046
stage "packages" zorv_ensure_packages "${zorv_build_packages[@]}" "${zorv_window_test_packages[@]}" \
  "${zorv_package_packages[@]}" "${zorv_shape_reader_packages[@]}" "${zorv_web_packages[@]}" \
  "${zorv_web_test_packages[@]}" "${zorv_fuzz_packages[@]}" clang-format $(zorv_node_packages)
stage "shape readers" zorv_prepare_shape_readers
stage "format" scripts/format.sh --check
if [ -n "${ZORV_SKIP_FRESH_INSTALL:-}" ]; then
  left_out+=("the install on a fresh Debian 12: ZORV_SKIP_FRESH_INSTALL is set")
elif [ "$(id -u)" -ne 0 ]; then
  left_out+=("the install on a fresh Debian 12: debootstrap and chroot need root")
fi
# The package check waits mostly on the network (a fresh Debian 12 is fetched) and has time to
# spare: it runs from the start, and its build takes only what the others leave of the processors.
beside "package check" nice -n 10 scripts/package_check.sh
# The suite is built with strict warnings (every one of -Wconversion and -Wshadow an error, the C
# library's checked functions) and tested from that build.
stage "strict build" build_suite strict
# The second build of the suite and the fuzz targets, beside the tests of the first.
sanitized() {
  stage "sanitize build" build_suite sanitize
  stage "sanitize tests" test_suite sanitize
  stage "fuzz" scripts/fuzz.sh 10
}
beside "sanitized" sanitized
stage "tests" test_suite strict
stage "web page" scripts/web_test.sh build/strict
joined "sanitized"
joined "package check"
