#!/usr/bin/env bash
# Installs Debian packages when any is missing: those named on the command line, or without
# arguments the ones the native build and its tests need: what the viewer alone needs
# (scripts/viewer-packages.txt, one package a line), then the tools, tests, benchmarks and
# sanitizer builds.
# Usage: scripts/deps.sh [package ...]
set -euo pipefail
mapfile -t packages < "$(dirname "$0")/viewer-packages.txt"
packages+=(libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev
  xvfb xfonts-base python3-xlib clang libclang-rt-14-dev strace nlohmann-json3-dev)
[ $# -gt 0 ] && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them first: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
