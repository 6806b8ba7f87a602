#!/usr/bin/env bash
# Builds everything and runs every test: the suite with the key-script runs and the window tests,
# the install rules and the Debian package (scripts/package_check.sh), the web page in headless
# Chromium, a short pass of every fuzz target, then the suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer. ZORV_JOBS sets the number of parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
zorv_ensure_packages "${zorv_build_packages[@]}" "${zorv_window_test_packages[@]}" "${zorv_package_packages[@]}"
jobs="${ZORV_JOBS:-$(nproc)}"
export ZORV_JOBS="$jobs"

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

scripts/package_check.sh

scripts/web_test.sh build/release

scripts/fuzz.sh 10

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
