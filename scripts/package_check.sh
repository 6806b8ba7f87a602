#!/usr/bin/env bash
# Checks the install rules and the Debian package: installs into a staging folder and checks what
# lands there (programs, manual pages, desktop entries, icons, the shape files' MIME type, the
# software centre's metainfo, copyright and changelog), validates the desktop entries, the
# metainfo, the MIME type and manual pages, builds the .deb with cpack, runs lintian on it (not a
# single tag allowed, informational and pedantic ones included), and installs it on a fresh
# Debian 12 (debootstrap into build/package) with apt, where every program must start and the
# desktop's tools must know shape files as the package's type, opened by a ZORV entry.
#
# usage: scripts/package_check.sh        ZORV_SKIP_FRESH_INSTALL=1 leaves out the fresh Debian 12
# Everything it makes, caches included, stays in build/package.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/on_error.sh
source scripts/deps.sh
zorv_ensure_packages "${zorv_build_packages[@]}" "${zorv_package_packages[@]}"
jobs="${ZORV_JOBS:-$(nproc)}"

build=build/package
stage="$PWD/$build/stage"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The fresh Debian 12 is fetched while the package builds: the network beside the processors.
fresh=""
if [ -z "${ZORV_SKIP_FRESH_INSTALL:-}" ] && [ "$(id -u)" -eq 0 ]; then
  root="$PWD/$build/bookworm"
  cache="$PWD/$build/cache"
  log="$PWD/$build/debootstrap.log"
  mkdir -p "$cache/debootstrap" "$cache/apt"
  mirror=$(zorv_debian_mirror)
  if findmnt -rn -o TARGET | grep -q "^$root"; then echo "something is mounted under $root" >&2; exit 1; fi
  rm -rf "$root"
  fetch_start=$SECONDS
  timeout 600 debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$root" "$mirror" >"$log" 2>&1 &
  fresh=$!
  # Never left running, nor its root removed under it, when the check stops early.
  trap 'wait "$fresh" 2>/dev/null || true' EXIT
fi

cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs" >/dev/null

echo "== install into a staging folder"
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/usr" >/dev/null
expected=(
  usr/bin/ZORV usr/bin/ZORVH usr/bin/zorv-replay usr/bin/zorv-shape
  usr/share/man/man1/ZORV.1.gz usr/share/man/man1/ZORVH.1.gz usr/share/man/man1/zorv-replay.1.gz
  usr/share/man/man1/zorv-shape.1.gz
  usr/share/applications/zorv.desktop usr/share/applications/zorvh.desktop
  usr/share/icons/hicolor/scalable/apps/zorv.svg
  usr/share/icons/hicolor/48x48/apps/zorv.png
  usr/share/icons/hicolor/128x128/apps/zorv.png
  usr/share/icons/hicolor/256x256/apps/zorv.png
  usr/share/doc/zorv/copyright usr/share/doc/zorv/changelog.gz
  usr/share/mime/packages/zorv.xml usr/share/metainfo/org.example.zorv.metainfo.xml
)
for f in "${expected[@]}"; do [ -e "$stage/$f" ] || fail "not installed: $f"; done
for f in "$stage"/usr/bin/*; do
  [ -x "$f" ] || fail "not executable: ${f#"$stage"/}"
  [ -e "$stage/usr/share/man/man1/$(basename "$f").1.gz" ] || fail "no manual page for $(basename "$f")"
done
while read -r f; do
  case "$f" in
    usr/bin/*|usr/share/man/man1/*.1.gz|usr/share/applications/*.desktop|usr/share/icons/hicolor/*|usr/share/doc/zorv/*) ;;
    usr/share/mime/packages/zorv.xml|usr/share/metainfo/org.example.zorv.metainfo.xml) ;;
    *) fail "installed where nothing belongs: $f" ;;
  esac
done < <(cd "$stage" && find . -type f -o -type l | sed 's|^\./||')

# Each PNG icon is as large as the folder it lies in says.
for size in 48 128 256; do
  png="$stage/usr/share/icons/hicolor/${size}x${size}/apps/zorv.png"
  [ -e "$png" ] || continue
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$png")
  [ "$got" = "${size}x${size}" ] || fail "icon ${size}x${size} is $got"
done

for desktop in "$stage"/usr/share/applications/*.desktop; do
  desktop-file-validate "$desktop" || fail "desktop-file-validate: $(basename "$desktop")"
  exec_line=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$stage/usr/bin/$exec_line" ] || fail "$(basename "$desktop") starts $exec_line, which is not installed"
done

for f in "$stage"/usr/bin/*; do
  if readelf -S "$f" | grep -q ' \.comment'; then fail "$(basename "$f") keeps its .comment section"; fi
done

# The software centre's entry: valid, each launchable installed, each screenshot the picture
# that scripts/make_pictures.sh keeps in docs/ (from zorv-replay), as large as it says.
metainfo="$stage/usr/share/metainfo/org.example.zorv.metainfo.xml"
if [ -e "$metainfo" ]; then
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate: $(basename "$metainfo")"
  python3 - "$metainfo" "$stage" <<'PY' || fail "the metainfo's launchables or screenshots"
import os, re, struct, sys, xml.etree.ElementTree as ET
root, stage = ET.parse(sys.argv[1]).getroot(), sys.argv[2]
ok = True
for launchable in root.iter("launchable"):
    if not os.path.exists(os.path.join(stage, "usr/share/applications", launchable.text)):
        print(f"launchable {launchable.text} is not installed"); ok = False
images = list(root.iter("image"))
for image in images:
    picture = os.path.join("docs", image.text.rsplit("/", 1)[-1])
    data = open(picture, "rb").read(24) if os.path.exists(picture) else b""
    size = struct.unpack(">II", data[16:24]) if data[:8] == b"\x89PNG\r\n\x1a\n" else None
    if size != (int(image.get("width")), int(image.get("height"))):
        print(f"screenshot {image.text}: {picture} is {size}"); ok = False
releases = [r.get("version") for r in root.iter("release")]
changelog = re.findall(r"^## (\d+\.\d+\.\d+) \(", open("CHANGELOG.md").read(), re.M)
if not images or releases != changelog:
    print(f"screenshots {len(images)}, releases {releases}, CHANGELOG.md {changelog}"); ok = False
sys.exit(0 if ok else 1)
PY
fi

# The MIME type, compiled beside the system's own: sample files of each kind and who claims them.
# A GIS tool's binary .shp (file code 9994) is never ours, whatever its name.
mime_dir="$PWD/$build/mime"
rm -rf "$mime_dir"
mkdir -p "$mime_dir/mime/packages" "$mime_dir/files"
cp /usr/share/mime/packages/freedesktop.org.xml "$stage/usr/share/mime/packages/zorv.xml" "$mime_dir/mime/packages/"
if ! mime_out=$(update-mime-database "$mime_dir/mime" 2>&1); then
  fail "update-mime-database refuses usr/share/mime/packages/zorv.xml: $mime_out"
else
  cp figures/CUBE.SHP "$mime_dir/files/CUBE.SHP"
  cp figures/CUBE.SHP "$mime_dir/files/cube.shp"
  cp figures/CUBE.SHP "$mime_dir/files/SHAPE1"
  python3 -c 'import struct,sys; open(sys.argv[1],"wb").write(struct.pack(">7i",9994,0,0,0,0,0,50)+struct.pack("<2i",1000,1)+bytes(68))' "$mime_dir/files/roads.shp"
  cp "$mime_dir/files/roads.shp" "$mime_dir/files/ROADS.SHP"
  for sample in CUBE.SHP:application/x-zorv-shape cube.shp:application/x-zorv-shape SHAPE1:application/x-zorv-shape \
                roads.shp:application/x-shapefile ROADS.SHP:application/x-shapefile; do
    got=$(XDG_DATA_HOME="$mime_dir/none" XDG_DATA_DIRS="$mime_dir" gio info -a standard::content-type \
            "$mime_dir/files/${sample%%:*}" 2>/dev/null | sed -n 's/.*standard::content-type: //p')
    [ "$got" = "${sample#*:}" ] || fail "MIME type of ${sample%%:*}: $got, not ${sample#*:}"
  done
fi

for page in "$stage"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "manual page $(basename "$page"): $warnings"
done

echo "== Debian package"
rm -f "$build"/zorv_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/zorv_*.deb)
[ "${#debs[@]}" = 1 ] && [ -e "${debs[0]}" ] || { fail "cpack made no zorv_*.deb"; exit 1; }
deb="${debs[0]}"
echo "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libpng16-16; do
  [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib"
done
version=$(dpkg-deb -f "$deb" Version)

lintian_args=(--pedantic --info)
[ "$(id -u)" -eq 0 ] && lintian_args+=(--allow-root)
lintian_out=$(lintian "${lintian_args[@]}" "$deb" 2>&1 || true)
[ -n "$lintian_out" ] && echo "$lintian_out"
if grep -q '^[EWIPX]:' <<<"$lintian_out"; then fail "lintian reports tags"; fi

echo "== install on a fresh Debian 12"
if [ -n "${ZORV_SKIP_FRESH_INSTALL:-}" ]; then
  echo "left out (ZORV_SKIP_FRESH_INSTALL)"
elif [ "$(id -u)" -ne 0 ]; then
  echo "left out: debootstrap and chroot need root"
else
  fetched=0
  wait "$fresh" || fetched=$?
  trap - EXIT
  echo "debootstrap bookworm from $mirror: $((SECONDS - fetch_start)) s"
  if [ "$fetched" -ne 0 ]; then
    tail -n 20 "$log"
    fail "debootstrap bookworm from $mirror"
  else
    cp "$deb" "$root/tmp/"
    cp "$cache"/apt/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
    in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
    if ! { in_root apt-get update -q && in_root apt-get install -y -q "/tmp/$(basename "$deb")"; } >"$build/apt.log" 2>&1; then
      tail -n 20 "$build/apt.log"
      fail "apt install ./$(basename "$deb") on a fresh Debian 12"
    else
      cp "$root"/var/cache/apt/archives/*.deb "$cache/apt/" 2>/dev/null || true
      for program in ZORV ZORVH; do
        set +e
        out=$(in_root "$program" --version 2>&1 </dev/null)
        rc=$?
        help=$(in_root "$program" --help 2>&1 </dev/null)
        help_rc=$?
        set -e
        lines=$(printf '%s\n' "$out" | wc -l)
        if [ "$rc" = 0 ] && [ "$lines" = 1 ] && [[ "$out" == "$program ${version%%-*}" ]] &&
           [ "$help_rc" = 0 ] && [[ "$help" == usage:* ]]; then
          echo "$program --version: $out; --help: $(head -1 <<<"$help")"
        else
          fail "$program on Debian 12: --version exit $rc: $out; --help exit $help_rc: $(head -3 <<<"$help")"
        fi
      done
      set +e
      out=$(in_root zorv-replay --help 2>&1 </dev/null)
      rc=$?
      set -e
      [ "$rc" = 0 ] && [[ "$out" == usage:* ]] || fail "zorv-replay --help on Debian 12: exit $rc: $out"
      set +e
      out=$(printf '" " "S" <Right> "1"' | in_root zorv-replay --build ZORV --keys - --png /tmp/run.png 2>&1)
      rc=$?
      set -e
      if [ "$rc" = 0 ] && [ -s "$root/tmp/run.png" ]; then
        echo "zorv-replay runs a key script and writes a PNG"
      else
        fail "zorv-replay on Debian 12: exit $rc: $out"
      fi
      # The desktop's tools (xdg-utils with what it recommends, as a desktop has them) know shape
      # files as the package's type, and a ZORV entry as what opens them.
      if ! in_root apt-get install -y -q xdg-utils desktop-file-utils appstream >>"$build/apt.log" 2>&1; then
        tail -n 20 "$build/apt.log"
        fail "apt install xdg-utils desktop-file-utils appstream on Debian 12"
      else
        cp "$PWD/figures/CUBE.SHP" "$root/tmp/CUBE.SHP"
        set +e
        type=$(in_root xdg-mime query filetype /tmp/CUBE.SHP 2>&1)
        default=$(in_root xdg-mime query default application/x-zorv-shape 2>&1)
        set -e
        if [ "$type" = application/x-zorv-shape ] && [[ "$default" =~ ^zorvh?\.desktop$ ]]; then
          echo "xdg-mime: CUBE.SHP is $type, opened by $default"
        else
          fail "xdg-mime on Debian 12: CUBE.SHP is '$type', the type is opened by '$default'"
        fi
        set +e
        out=$(in_root appstreamcli validate --no-net /usr/share/metainfo/org.example.zorv.metainfo.xml 2>&1)
        rc=$?
        set -e
        [ "$rc" = 0 ] || fail "appstreamcli validate on Debian 12: $out"
      fi
      printf 'v 0 0 0\nv 40 40 0\nl 1 2\n' >"$root/tmp/line.obj"
      set +e
      out=$(in_root sh -c 'zorv-shape --version && zorv-shape from-obj /tmp/line.obj --out /tmp/LINE.SHP &&
                           zorv-shape render /tmp/LINE.SHP --png /tmp/line.png' 2>&1 </dev/null)
      rc=$?
      set -e
      if [ "$rc" = 0 ] && [ "$out" = "zorv-shape ${version%%-*}" ] && [ -s "$root/tmp/line.png" ]; then
        echo "$out turns an OBJ model into a shape file and the shape file into a PNG"
      else
        fail "zorv-shape on Debian 12: exit $rc: $out"
      fi
    fi
  fi
  rm -rf "$root"
fi

if [ "$failures" -gt 0 ]; then
  echo "package check: $failures failure(s)" >&2
  exit 1
fi
echo "package check: all passed"
