#!/usr/bin/env bash
# Builds the programs and starts one: scripts/run.sh [ZORV|ZORVH] [options...] (ZORV when not
# named; the options go to the program, e.g. scripts/run.sh ZORVH --fullscreen).
# The program runs in the directory this was called from, where its shape files and rescue files
# land; called from inside the checkout, it runs in run/ instead (git-ignored, holding a copy of
# the sample figures), so that nothing is ever written among the sources.
set -euo pipefail
caller="$(pwd -P)"
cd "$(dirname "$0")/.."
source scripts/on_error.sh
checkout="$(pwd -P)"
source scripts/deps.sh
zorv_ensure_packages "${zorv_build_packages[@]}"
build=ZORV
case "${1:-}" in
  ZORV|ZORVH) build="$1"; shift ;;
  ""|-*) ;;
  *) echo "usage: scripts/run.sh [ZORV|ZORVH] [options...]" >&2; exit 2 ;;
esac
cmake --preset release >/dev/null
cmake --build --preset release -j "${ZORV_JOBS:-$(nproc)}" --target "$build" >/dev/null
program="$checkout/build/release/$build"

if [ "$caller" = "$checkout" ] || [[ "$caller" == "$checkout"/* ]]; then
  workdir="$checkout/run"
  mkdir -p "$workdir"
  # Sample figures the user has not got yet; a figure already there is the user's and stays.
  for figure in figures/*; do
    [ -e "$workdir/$(basename "$figure")" ] || cp "$figure" "$workdir/"
  done
  echo "Files go to $workdir (run/ in the checkout)" >&2
else
  workdir="$caller"
fi
cd "$workdir"
exec "$program" "$@"
