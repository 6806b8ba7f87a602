#!/usr/bin/env bash
# Builds the programs and starts one: scripts/run.sh [ZORV|ZORVH] (ZORV when not named).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
zorv_ensure_packages "${zorv_build_packages[@]}"
build="${1:-ZORV}"
case "$build" in ZORV|ZORVH) ;; *) echo "usage: scripts/run.sh [ZORV|ZORVH]" >&2; exit 2 ;; esac
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target "$build" >/dev/null
exec "build/release/$build"
