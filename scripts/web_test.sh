#!/usr/bin/env bash
# The web page in headless Chromium against zorv-replay: scripts/web_test.sh [REPLAY_BUILD_DIR]
# (build/release when not named; zorv-replay must be built there). Installs what is missing:
# emscripten, Chromium, Node.js and npm as Debian packages, puppeteer-core from the lockfile.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# shellcheck disable=SC2046
zorv_ensure_packages cmake make "${zorv_web_packages[@]}" "${zorv_web_test_packages[@]}" $(zorv_node_packages)
zorv_web_environment
replay_dir="${1:-build/release}"

cmake --preset web >/dev/null
cmake --build --preset web -j "${ZORV_JOBS:-$(nproc)}" >/dev/null

# puppeteer-core drives the system's Chromium; it downloads no browser of its own.
export PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1 PUPPETEER_SKIP_CHROMIUM_DOWNLOAD=1
if [ ! -d tests/web/node_modules/puppeteer-core ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error </dev/null)
fi
node tests/web/run_web_tests.js --site build/web/site --replay "$replay_dir/zorv-replay"
