#!/usr/bin/env bash
# The C++ sources in the style of .clang-format: scripts/format.sh puts every file in it,
# scripts/format.sh --check only names the files that are not (exit 1 if any). Needs clang-format
# (Debian's 14, as bookworm has it; another version may format a few lines otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
zorv_ensure_packages clang-format

# The wrong includes of the layer check's own test are kept as they are.
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/layers/')
if [ "${1:-}" = --check ]; then
  # One clang-format a file, side by side; each file it finds out of style is named once.
  mapfile -t bad < <(printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$(nproc)" sh -c 'clang-format --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' check | sort)
  if [ "${#bad[@]}" -gt 0 ]; then
    printf '%s\n' "${bad[@]}" >&2
    echo "${#bad[@]} file(s) not in the style of .clang-format: run scripts/format.sh" >&2
    exit 1
  fi
  echo "${#files[@]} files in the style of .clang-format"
else
  clang-format -i "${files[@]}"
fi
