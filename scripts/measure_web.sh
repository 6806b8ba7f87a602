#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium: the size of the page, its script and
# its WebAssembly, the time to the first frame, and the idle CPU of the page:
# scripts/measure_web.sh [SECONDS] (5 s per screen when not named).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# shellcheck disable=SC2046
zorv_ensure_packages cmake make "${zorv_web_packages[@]}" "${zorv_web_test_packages[@]}" $(zorv_node_packages)
zorv_web_environment
cmake --preset web >/dev/null
cmake --build --preset web -j "${ZORV_JOBS:-$(nproc)}" >/dev/null
export PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1 PUPPETEER_SKIP_CHROMIUM_DOWNLOAD=1
if [ ! -d tests/web/node_modules/puppeteer-core ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error </dev/null)
fi
node tests/web/measure_page.js --site build/web/site --seconds "${1:-5}"
