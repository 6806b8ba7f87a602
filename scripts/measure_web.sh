#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium beside a baseline page in the same run
# (tests/web/baseline.html: the same canvas, one pixel blinking at the same beat): the size of the
# page, the time to the first frame, and the idle CPU on the help, drawing and file-name screens:
# scripts/measure_web.sh [SECONDS] (5 s per screen when not named).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
zorv_prepare_web_tests
node tests/web/measure_page.js --site build/web/site --seconds "${1:-5}"
