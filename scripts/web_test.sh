#!/usr/bin/env bash
# The web page in headless Chromium against zorv-replay: scripts/web_test.sh [REPLAY_BUILD_DIR]
# (build/release when not named; zorv-replay must be built there). Installs what is missing:
# emscripten, Chromium, Node.js and npm as Debian packages, puppeteer-core from the lockfile.
# The tests are shared among ZORV_WEB_SHARDS browsers run side by side (default: one for every
# four cores, at most four); each browser's report is printed whole when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
zorv_prepare_web_tests
replay_dir="${1:-build/release}"
cores="$(nproc)"
shards="${ZORV_WEB_SHARDS:-$(( cores >= 16 ? 4 : (cores + 3) / 4 ))}"
logs="$(mktemp -d "${TMPDIR:-/tmp}/zorv-web-logs-XXXXXX")"
trap 'rm -rf "$logs"' EXIT
pids=()
for k in $(seq 1 "$shards"); do
  node tests/web/run_web_tests.js --site build/web/site --replay "$replay_dir/zorv-replay" --shard "$k/$shards" \
    >"$logs/$k.log" 2>&1 &
  pids+=($!)
done
failed=0
for k in $(seq 1 "$shards"); do
  status=0
  wait "${pids[$((k - 1))]}" || status=$?
  echo "-- browser $k of $shards"
  cat "$logs/$k.log"
  [ "$status" -eq 0 ] || failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "scripts/web_test.sh: some web tests failed (above)" >&2
  exit 1
fi
