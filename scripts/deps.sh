#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when run as root and something is
# missing; otherwise says exactly what to install. Sourced by the scripts that build.

zorv_build_packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev libgif-dev libgtest-dev libbenchmark-dev python3)
zorv_window_test_packages=(xvfb xdotool imagemagick x11-utils openbox)
zorv_package_packages=(librsvg2-bin desktop-file-utils man-db lintian dpkg-dev debootstrap appstream shared-mime-info libglib2.0-bin)
# The tools that read zorv-shape's models (tests/shape/readers): some 200 packages and 250 MB to
# fetch beyond the others (Blender 54 MB of it), a minute or two of the test command.
zorv_shape_reader_packages=(blender meshlab assimp-utils python3-ezdxf librecad xvfb)
# The web page: emscripten (its JavaScript optimizer needs acorn), rsvg-convert for its icons and,
# for its tests, Chromium and the certificates npm checks the registry against.
zorv_web_packages=(emscripten node-acorn librsvg2-bin)
zorv_web_test_packages=(chromium ca-certificates)
# The fuzz targets: clang with libFuzzer and the sanitizers' run-time.
zorv_fuzz_packages=(cmake make g++ pkg-config libpng-dev clang-16 libclang-rt-16-dev)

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
      tail -n 20 "$log" >&2
      rm -f "$log"
      echo "Could not install: $missing" >&2
      return 1
    fi
    rm -f "$log"
  else
    echo "Missing Debian packages: $missing" >&2
    echo "Install them with: sudo apt-get install $missing" >&2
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

# What emcc needs: acorn for its JavaScript optimizer. Its system libraries come from Debian's
# cache of them, shipped whole and frozen: emcc only reads it, so every user builds from it as it
# is, with the same output (a cache of the user's own would start empty and, frozen, stay so).
zorv_web_environment() {
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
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

# three.js and the glTF validator from tests/shape/readers' lockfile, for the readers' test.
zorv_prepare_shape_readers() {
  # shellcheck disable=SC2046
  zorv_ensure_packages "${zorv_shape_reader_packages[@]}" ca-certificates $(zorv_node_packages)
  if [ ! -d tests/shape/readers/node_modules/three ] ||
     [ tests/shape/readers/package-lock.json -nt tests/shape/readers/node_modules/.package-lock.json ]; then
    (cd tests/shape/readers && npm ci --no-audit --no-fund --loglevel=error </dev/null)
  fi
}

# The main Debian archive this machine's apt uses, for debootstrap: the first "deb" source over
# http(s) for a Debian release (not -security, -updates, -backports) with the main component, one
# on a Debian host or named .../debian before any other; else Debian's own. Both formats:
# one-line (sources.list, sources.list.d/*.list) and deb822 (sources.list.d/*.sources).
# usage: zorv_debian_mirror [SOURCES_LIST SOURCES_PARTS_DIR]   (default: where apt-config says)
zorv_debian_mirror() {
  local list="${1:-}" parts="${2:-}"
  if [ -z "$list" ]; then
    list=/etc/apt/sources.list parts=/etc/apt/sources.list.d
    if command -v apt-config >/dev/null 2>&1; then
      eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
    fi
  fi
  local files=() f
  [ -f "$list" ] && files+=("$list")
  for f in "$parts"/*.list "$parts"/*.sources; do [ -f "$f" ] && files+=("$f"); done
  local mirror=""
  if [ "${#files[@]}" -gt 0 ]; then
    mirror=$(LC_ALL=C awk '
      function release(suite) {
        return suite ~ /^(stable|testing|unstable|sid|oldstable|oldoldstable|buster|bullseye|bookworm|trixie|forky|duke)$/
      }
      # One source: type, URIs, suites and components, each a blank-separated list.
      function consider(types, uris, suites, components,    u, s, n, i, j, uri) {
        if (!(" " types " " ~ / deb /) || !(" " components " " ~ / main /)) return
        n = split(uris, u, " ")
        split(suites, s, " ")
        for (i = 1; i <= n; i++) {
          uri = u[i]
          if (uri !~ /^https?:\/\/[^\/]/) continue
          sub(/\/+$/, "", uri)
          for (j in s) {
            if (!release(s[j])) continue
            if (uri ~ /^https?:\/\/[^\/]*debian\.org(:[0-9]+)?(\/|$)/ || uri ~ /\/debian$/) {
              if (best == "") best = uri
            } else if (other == "") other = uri
          }
        }
      }
      function flush() {
        if (types != "" && tolower(enabled) != "no") consider(types, uris, suites, components)
        types = uris = suites = components = enabled = ""
      }
      FNR == 1 { flush(); deb822 = FILENAME ~ /\.sources$/ }
      { sub(/\r$/, "") }
      !deb822 {
        sub(/#.*/, "")
        n = split($0, w, " ")
        if (n < 3) next
        i = 2
        if (w[2] ~ /^\[/) {          # options: [arch=amd64 signed-by=...]
          while (i <= n && w[i] !~ /\]$/) i++
          i++
        }
        comps = ""
        for (k = i + 2; k <= n; k++) comps = comps " " w[k]
        consider(w[1], w[i], w[i + 1], comps)
        next
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        field = tolower($0); sub(/:.*/, "", field)   # a continued line (blank first) is no field
        value = $0; sub(/^[^:]*:[ \t]*/, "", value)
        if (field == "types") types = value
        else if (field == "uris") uris = value
        else if (field == "suites") suites = value
        else if (field == "components") components = value
        else if (field == "enabled") enabled = value
      }
      END { flush(); print (best != "" ? best : other) }
    ' "${files[@]}")
  fi
  echo "${mirror:-http://deb.debian.org/debian}"
}
