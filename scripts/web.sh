#!/usr/bin/env bash
# Builds the web page into build/web and serves it on http://127.0.0.1:8000/ (the loopback address
# only; scripts/web.sh PORT for another port). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
# shellcheck disable=SC2046
zorv_ensure_packages cmake make python3 "${zorv_web_packages[@]}" $(zorv_node_packages)
zorv_web_environment
port="${1:-8000}"
cmake --preset web >/dev/null
cmake --build --preset web -j "${ZORV_JOBS:-$(nproc)}" >/dev/null
exec python3 - "$port" build/web/site <<'PY'
import functools, http.server, sys

port, root = int(sys.argv[1]), sys.argv[2]


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=root))
print(f"ZORV: http://127.0.0.1:{port}/  ZORVH: http://127.0.0.1:{port}/?build=ZORVH  (Ctrl+C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
