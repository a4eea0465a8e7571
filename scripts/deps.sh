#!/usr/bin/env bash
# Installs the Debian packages that are missing, in one apt-get call:
# - without arguments, those of the native build and its tests;
# - with --for SET..., those of the named sets;
# - else the packages named on the command line.
# The sets:
#   viewer   what the viewer alone needs (scripts/viewer-packages.txt, one package a line)
#   native   the viewer, the tools, tests and benchmarks, and dpkg-dev for Debian's build flags
#   clang    the sanitizer and fuzzing builds: clang and its sanitizer runtimes
#   tables   the readers of the exported tables: LibreOffice Calc, pandas, npm; xmllint and
#            rsvg-convert for the overview's picture
#   page     the page's tests: Chromium, npm
#   web      the browser build: emscripten
#   windows  the Windows build, its tests under Wine, its zip and MSI
#   package  the Debian package's build and checks
#   tests    all that the README's test command needs (native clang tables page web windows)
# npm is left out where an npm command exists already (a node of another origin).
# Usage: scripts/deps.sh [--for SET... | package ...]
set -euo pipefail
mapfile -t viewer < "$(dirname "$0")/viewer-packages.txt"
declare -A sets=(
  [viewer]="${viewer[*]}"
  [native]="${viewer[*]} libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev xvfb xfonts-base
    python3-xlib strace nlohmann-json3-dev dpkg-dev"
  [clang]="clang libclang-rt-14-dev"
  [tables]="libreoffice-calc-nogui python3-pandas npm libxml2-utils librsvg2-bin"
  [page]="chromium npm"
  [web]="emscripten"
  [windows]="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 zip wixl msitools icoutils"
  [package]="${viewer[*]} libpng-dev zlib1g-dev nlohmann-json3-dev dpkg-dev lintian
    desktop-file-utils file"
)
sets[tests]="${sets[native]} ${sets[clang]} ${sets[tables]} ${sets[page]} ${sets[web]} ${sets[windows]}"

packages=()
if [ "${1:-}" = --for ]; then
  shift
  [ $# -gt 0 ] || { echo "deps.sh --for: name a set (${!sets[*]})" >&2; exit 2; }
  for set in "$@"; do
    [ -n "${sets[$set]+given}" ] || { echo "deps.sh: no package set '$set' (${!sets[*]})" >&2; exit 2; }
    read -ra named <<<"${sets[$set]//$'\n'/ }"
    packages+=("${named[@]}")
  done
elif [ $# -gt 0 ]; then
  packages=("$@")
else
  read -ra packages <<<"${sets[native]//$'\n'/ }"
fi

missing=()
for p in "${packages[@]}"; do
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  [[ " ${missing[*]} " == *" $p "* ]] && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them first: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
# Another install under way (scripts/test.sh installs beside its native build) is waited for,
# not failed on.
apt-get update -qq -o DPkg::Lock::Timeout=900
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 \
  "${missing[@]}" >/dev/null
