#!/usr/bin/env bash
# The web page in headless Chromium against zorv-replay: scripts/web_test.sh [REPLAY_BUILD_DIR]
# (build/release when not named; zorv-replay must be built there). Installs what is missing:
# emscripten, Chromium, Node.js and npm as Debian packages, puppeteer-core from the lockfile.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
zorv_prepare_web_tests
replay_dir="${1:-build/release}"
node tests/web/run_web_tests.js --site build/web/site --replay "$replay_dir/zorv-replay"
