#!/usr/bin/env bash
# Makes the README's pictures with zorv-replay from the key scripts beside them, at the old
# monitor's shape (each screen pixel a block of 5x6 image pixels): docs/first_cube.png from
# docs/first_cube.keys (and docs/first_cube_hires.png for the software centre). Also the pictures
# shape_tests expects, one pixel per screen pixel:
# tests/shape/pictures/NAME.BUILD.png from NAME.BUILD.keys, run in a folder holding the figures.
# Look at every picture it changes before checking it in.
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

# keep MADE KEPT: checks KEPT against MADE, or (without --check) replaces it when a pixel differs,
# so that a picture whose pixels stay the same keeps its bytes.
keep() {
  local made="$1" kept="$2"
  if [ -f "$kept" ] && compare -metric AE "$kept" "$made" null: 2>/dev/null; then return 0; fi
  if [ "$check" = yes ]; then
    echo "$kept is out of date: run scripts/make_pictures.sh" >&2
    return 1
  fi
  cp "$made" "$kept"
  echo "$kept"
}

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
  keep "$out" "docs/$name.png"
}

# test_picture KEYS: tests/shape/pictures/NAME.BUILD.png from NAME.BUILD.keys.
test_picture() {
  local keys="$1" base
  base="$(basename "$keys" .keys)"
  local build="${base##*.}" out="$scratch/$base.png" kept="${keys%.keys}.png"
  mkdir "$scratch/$base.dir"
  cp figures/* "$scratch/$base.dir/"
  "$replay" --build "$build" --keys "$keys" --dir "$scratch/$base.dir" --png "$out"
  keep "$out" "$kept"
}

picture first_cube ZORV
picture first_cube_hires ZORVH
for keys in tests/shape/pictures/*.keys; do test_picture "$keys"; done
