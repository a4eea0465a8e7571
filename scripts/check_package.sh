#!/usr/bin/env bash
# Proves the Debian package on a new machine: builds it (scripts/package.sh, which also runs
# lintian) unless DRELMIKS_DEB names one already built (CI builds it in the fresh-install root),
# makes a fresh Debian 12 root (scripts/fresh_root.sh) that holds none of the build's packages,
# installs the package there with `apt-get install ./drelmiks_*.deb` (which fetches its
# dependencies), runs the installed `drelmiks --version` and `drelmiks-table --version`, exports
# the installed sample data set as tables and imports them back (the files must equal the
# installed ones), and starts the viewer as its desktop entry says under Xvfb in the root: its
# first screen and first plate must equal the installed export tool's pictures of the installed
# data. The root is removed afterwards
# (KEEP_ROOT=1 keeps it); DRELMIKS_BASE_ROOT names a base root to lay it over, DEBIAN_MIRROR
# another mirror. Needs root for mmdebstrap, chroot and the mounts.
# Usage: scripts/check_package.sh [folder for the root, default /tmp]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

if [ -n "${DRELMIKS_DEB:-}" ]; then
  deb=$DRELMIKS_DEB
else
  bash scripts/package.sh
  deb=$(ls build-package/drelmiks_*_"$(dpkg --print-architecture)".deb)
fi

source scripts/fresh_root.sh
make_fresh_root package "${1:-}"

phase "Installing $(basename "$deb") with apt-get"
mkdir "$root/check"
cp "$deb" "$root/check/"
in_root "apt-get update -qq && apt-get install -y -qq --no-install-recommends ./check/$(basename "$deb") >/dev/null"
in_root 'dpkg-query -W -f="installed: \${Package} \${Version}, depends on \${Depends}\n" drelmiks'

phase "The installed drelmiks --version"
in_root 'drelmiks --version'
in_root 'test "$(drelmiks --version | head -1)" = "drelmiks '"$(basename "$deb" | cut -d_ -f2)"'"'

phase "The installed drelmiks-table: the installed data as tables and back, byte for byte"
in_root 'test "$(drelmiks-table --version | head -1)" = "drelmiks-table '"$(basename "$deb" | cut -d_ -f2)"'"'
in_root 'test -f /usr/share/man/man1/drelmiks-table.1.gz'
in_root 'drelmiks-table export --data /usr/share/drelmiks/data --out /check/tables && ls -l /check/tables'
in_root 'drelmiks-table import /check/tables --out /check/back'
in_root 'for f in DRELMIKS.WN1 DRELMIKS.WN2; do cmp /usr/share/drelmiks/data/$f /check/back/$f; done && echo "both files equal the installed ones"'

phase "The installed viewer under Xvfb, started as its desktop entry says"
# Only what the check itself needs: the package brings everything the viewer needs.
in_root 'apt-get install -y -qq --no-install-recommends xvfb xauth python3-xlib >/dev/null'
cp tests/window/*.py tests/support/png_file.py "$root/check/"  # the window cases and the PNG reader they use
in_root 'python3 /check/window_cases.py deb.installed --desktop-entry /usr/share/applications/drelmiks.desktop --out /check/output'

phase "Done: the package installs in a fresh Debian 12, its tables tool round-trips the data and its viewer shows the first screen"
