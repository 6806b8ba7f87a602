#!/usr/bin/env bash
# Makes the README's pictures with zorv-replay from the key scripts beside them, at the old
# monitor's shape (each screen pixel a block of 5x6 image pixels): docs/first_cube.png from
# docs/first_cube.keys.
#
# usage: scripts/make_pictures.sh [--check] [BIN_DIR]   (default build/release)
# With --check nothing is written: exit 1 when a picture differs from what its keys give now.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
check=no
if [ "${1:-}" = --check ]; then check=yes; shift; fi
replay="${1:-build/release}/zorv-replay"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# picture NAME BUILD: docs/NAME.png from docs/NAME.keys, run in an empty folder.
picture() {
  local name="$1" build="$2" out="$scratch/$1.png"
  mkdir "$scratch/$name.dir"
  if "$replay" --help | grep -q -- --aspect; then
    "$replay" --build "$build" --keys "docs/$name.keys" --dir "$scratch/$name.dir" --png "$out" --aspect
  else
    # Until zorv-replay has --aspect: the same blocks made from a square-pixel picture.
    "$replay" --build "$build" --keys "docs/$name.keys" --dir "$scratch/$name.dir" --png "$scratch/$name-1.png"
    convert "$scratch/$name-1.png" -scale 500%x600% -strip "$out"
  fi
  if [ "$check" = yes ]; then
    if ! compare -metric AE "docs/$name.png" "$out" null: 2>/dev/null; then
      echo "docs/$name.png is out of date: run scripts/make_pictures.sh" >&2
      return 1
    fi
  else
    cp "$out" "docs/$name.png"
    echo "docs/$name.png"
  fi
}

picture first_cube ZORV
