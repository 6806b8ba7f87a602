#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when run as root and something is
# missing; otherwise says exactly what to install. Sourced by run.sh and test.sh.

zorv_build_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev python3)
zorv_window_test_packages=(xvfb xdotool imagemagick x11-utils)
zorv_package_packages=(librsvg2-bin desktop-file-utils man-db lintian dpkg-dev debootstrap)
# The web page: emscripten (its JavaScript optimizer needs acorn) and, for its tests, Chromium.
zorv_web_packages=(emscripten node-acorn)
zorv_web_test_packages=(chromium)

zorv_missing_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

zorv_ensure_packages() {
  local missing
  missing=$(zorv_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    local log
    log=$(mktemp)
    # shellcheck disable=SC2086
    if ! { apt-get update -q && apt-get install -y -q --no-install-recommends $missing; } </dev/null >"$log" 2>&1; then
      tail -n 20 "$log"
      rm -f "$log"
      echo "Could not install: $missing"
      return 1
    fi
    rm -f "$log"
  else
    echo "Missing Debian packages: $missing"
    echo "Install them with: sudo apt-get install $missing"
    return 1
  fi
}

# Node.js and npm, where the commands are missing (a Node.js from elsewhere counts too).
zorv_node_packages() {
  local packages=()
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  echo "${packages[@]}"
}

# What emcc needs: acorn for its JavaScript optimizer, and a cache it may write to.
zorv_web_environment() {
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  if [ -z "${EM_CACHE:-}" ] && [ -d /usr/share/emscripten/cache ] && [ ! -w /usr/share/emscripten/cache ]; then
    # Another user than root builds its own copy of the system libraries once.
    export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/zorv-emscripten"
  fi
}

# The page built into build/web/site and puppeteer-core installed from its lockfile, for the
# browser tests and the page's measurement. puppeteer-core drives the system's Chromium; it
# downloads no browser of its own.
zorv_prepare_web_tests() {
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
}
