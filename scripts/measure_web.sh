#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium: the size of the page, its script and
# its WebAssembly, the time to the first frame, and the idle CPU of the page:
# scripts/measure_web.sh [SECONDS] (5 s per screen when not named).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
zorv_prepare_web_tests
node tests/web/measure_page.js --site build/web/site --seconds "${1:-5}"
