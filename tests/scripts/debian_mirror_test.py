#!/usr/bin/env python3
"""zorv_debian_mirror (scripts/deps.sh) over apt sources in both formats, as the Debian installer,
debootstrap, a cloud image and third-party repositories leave them.

usage: debian_mirror_test.py DEPS_SH
"""
import os
import shutil
import subprocess
import sys
import tempfile

DEFAULT = "http://deb.debian.org/debian"

INSTALLER_LIST = """\
#deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1 with firmware 20240210-11:28]/ bookworm contrib main non-free-firmware

deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm contrib main
deb-src http://src.example.org/debian/ bookworm main
deb http://security.debian.org/debian-security bookworm-security main non-free-firmware
deb http://ftp.de.debian.org/debian/ bookworm-updates main non-free-firmware
deb http://ftp.de.debian.org/debian/ bookworm main non-free-firmware
"""

DEB822_SECURITY_FIRST = """\
# Security first, then a stanza turned off, then the archive with a key written inline.
Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main

Types: deb
URIs: http://disabled.example.org/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb-src deb
URIs: file:/srv/local cdrom:/media/cd/ https://mirror.example.net/debian/
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 URIs: http://inside-the-key.example.org/debian
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPa0DAHOTdUwUeUvfO0
 -----END PGP PUBLIC KEY BLOCK-----
"""

NODESOURCE = """\
Types: deb
URIs: https://deb.nodesource.com/node_20.x
Suites: nodistro
Components: main
"""

CASES = [
    # name, files, expected
    ("no sources at all", {}, DEFAULT),
    ("debootstrap's one line", {"sources.list": "deb http://deb.debian.org/debian bookworm main\n"},
     "http://deb.debian.org/debian"),
    ("the installer's sources.list: cdrom, deb-src, security and updates passed over", {"sources.list": INSTALLER_LIST},
     "http://ftp.de.debian.org/debian"),
    ("options in brackets, with and without blanks",
     {"sources.list": "deb [ arch=amd64 ] cdrom:/x/ bookworm main\n"
                      "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg arch=amd64] https://mirror.example.net/debian bookworm main # the mirror\n"},
     "https://mirror.example.net/debian"),
    ("a cloud image's debian.sources, comments inside the stanza",
     {"sources.list.d/debian.sources":
      "Types: deb\n# http://snapshot.debian.org/archive/debian/20250520T000000Z\nURIs: http://deb.debian.org/debian\n"
      "Suites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n"
      "Types: deb\nURIs: http://deb.debian.org/debian-security\nSuites: bookworm-security\nComponents: main\n"},
     "http://deb.debian.org/debian"),
    ("deb822: security first, Enabled: no, several URIs, an inline key", {"sources.list.d/debian.sources": DEB822_SECURITY_FIRST},
     "https://mirror.example.net/debian"),
    ("third-party sources before the archive",
     {"sources.list.d/00-nodesource.sources": NODESOURCE,
      "sources.list.d/docker.list": "deb [arch=amd64] https://download.docker.com/linux/debian bookworm stable\n",
      "sources.list.d/0-php.list": "deb https://php.example.com/php/ bookworm main\n",
      "sources.list.d/mongo.list": "deb http://repo.example.org/apt/debian bookworm/mongodb-org/7.0 main\n",
      "sources.list.d/zz-debian.sources": "Types: deb\nURIs: http://ftp.fr.debian.org/debian/\nSuites: bookworm\nComponents: main\n"},
     "http://ftp.fr.debian.org/debian"),
    ("a caching proxy in front of the archive, in a .list beside an empty sources.list",
     {"sources.list": "# see sources.list.d\n",
      "sources.list.d/proxy.list": "deb http://cache.lan:3142/deb.debian.org/debian/// bookworm main\n",
      "sources.list.d/old.list.disabled": "deb http://old.example.org/debian bookworm main\n"},
     "http://cache.lan:3142/deb.debian.org/debian"),
    ("a local mirror of another name when nothing else is there",
     {"sources.list": "deb http://mirror.lan/pub/deb stable main\r\n"},
     "http://mirror.lan/pub/deb"),
    ("sources.list before sources.list.d",
     {"sources.list": "deb http://first.example.org/debian bookworm main\n",
      "sources.list.d/a.sources": "Types: deb\nURIs: http://second.example.org/debian\nSuites: bookworm\nComponents: main\n"},
     "http://first.example.org/debian"),
    ("only sources it must pass over",
     {"sources.list": "deb-src http://deb.debian.org/debian bookworm main\n"
                      "deb file:/srv/mirror bookworm main\n"
                      "deb http://deb.debian.org/debian bookworm-backports main\n"
                      "deb http://deb.debian.org/debian bookworm non-free\n",
      "sources.list.d/nodesource.sources": NODESOURCE},
     DEFAULT),
]


def lookup(deps, args, env=None):
    run = subprocess.run(["bash", "-c", 'source "$0" && zorv_debian_mirror "$@"', deps] + args,
                         capture_output=True, text=True, env=env, timeout=60)
    return run.returncode, run.stdout.strip(), run.stderr.strip()


def write_tree(root, files):
    os.makedirs(os.path.join(root, "sources.list.d"), exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(root, name), "w", newline="") as f:
            f.write(text)


def main():
    deps = os.path.abspath(sys.argv[1])
    failures = 0

    def check(name, got, expected):
        nonlocal failures
        rc, out, err = got
        if rc != 0 or out != expected or err:
            failures += 1
            print(f"FAIL {name}: exit {rc}, got {out!r}, expected {expected!r}; stderr: {err!r}")
        else:
            print(f"ok   {name}: {out}")

    with tempfile.TemporaryDirectory(prefix="zorv-mirror-") as work:
        for i, (name, files, expected) in enumerate(CASES):
            root = os.path.join(work, str(i))
            write_tree(root, files)
            check(name, lookup(deps, [os.path.join(root, "sources.list"), os.path.join(root, "sources.list.d")]),
                  expected)

        # Without arguments, the files apt itself is configured to read.
        checked = len(CASES)
        if shutil.which("apt-config"):
            root = os.path.join(work, "apt-config")
            write_tree(root, {"sources.list": "deb http://configured.example.org/debian bookworm main\n"})
            conf = os.path.join(root, "apt.conf")
            with open(conf, "w") as f:
                f.write(f'Dir::Etc::sourcelist "{root}/sources.list";\n'
                        f'Dir::Etc::sourceparts "{root}/no-such-folder";\n')
            check("where apt-config says", lookup(deps, [], env={**os.environ, "APT_CONFIG": conf}),
                  "http://configured.example.org/debian")
            checked += 1

    print(f"{checked - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
