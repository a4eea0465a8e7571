#!/usr/bin/env bash
# Proves that the viewer alone builds from a Debian 12 system holding nothing but a compiler,
# CMake, Ninja, pkg-config, SDL2, FreeType and the Liberation fonts: makes a fresh root with
# mmdebstrap, installs only those packages in it, copies the project's files in and builds
# `drelmiks` with the tools, tests and benchmarks switched off. The root is removed afterwards
# (KEEP_ROOT=1 keeps it); DEBIAN_MIRROR names another mirror. Needs root for mmdebstrap,
# chroot and the mounts.
# Usage: scripts/check_minimal_build.sh [folder for the root, default /tmp]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libfreetype-dev fonts-liberation)
mounts=(proc sys dev dev/pts)

if [ "$(id -u)" -ne 0 ]; then
  echo "check_minimal_build.sh: run as root (mmdebstrap, chroot and bind mounts need it)" >&2
  exit 1
fi
if ! command -v mmdebstrap >/dev/null; then
  echo "Installing mmdebstrap"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
fi

phase_start=$SECONDS
root=$(mktemp -d "${1:-/tmp}/drelmiks-minimal.XXXXXX")
mounted() { grep -q " $root/" /proc/self/mounts; }
cleanup() {
  local status=$?
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    if mountpoint -q "$root/${mounts[i]}"; then umount "$root/${mounts[i]}" || true; fi
  done
  # A root with something still mounted in it is left alone: deleting it would reach the host.
  if mounted; then
    echo "Still mounted below $root; not removed:" >&2
    grep " $root/" /proc/self/mounts >&2
    status=1
  elif [ "${KEEP_ROOT:-0}" = 1 ]; then
    echo "Root kept in $root"
  else
    rm -rf --one-file-system "$root"
    echo "== Root removed (after $((SECONDS - phase_start)) s)"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

in_root() {  # a clean environment, so nothing of the caller's (CXX, PKG_CONFIG_PATH) leaks in
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive /bin/bash -euo pipefail -c "$1"
}
phase() {
  echo "== $1 (after $((SECONDS - phase_start)) s)"
}

phase "Creating a Debian 12 root in $root"
mmdebstrap --quiet --variant=apt bookworm "$root" ${DEBIAN_MIRROR:+"$DEBIAN_MIRROR"}
for m in "${mounts[@]}"; do mount --bind "/$m" "$root/$m"; done
cp -L --remove-destination /etc/resolv.conf "$root/etc/resolv.conf"

phase "Installing ${packages[*]}"
in_root "apt-get update -qq && apt-get install -y -qq --no-install-recommends ${packages[*]} >/dev/null"
in_root 'echo "Development packages in the root: $(dpkg-query -W -f="\${db:Status-Abbrev}\${Package}\n" \
  "*-dev" | sed -n "s/^ii *//p" | tr "\n" " ")"'

phase "Copying the project's files (tracked and new, as in the working tree)"
mkdir "$root/src"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard --deduplicate |
  while IFS= read -r -d '' file; do
    # A tracked file already deleted in the working tree is left out, as a commit would.
    if [ -e "$source_dir/$file" ]; then printf '%s\0' "$file"; fi
  done | tar -C "$source_dir" --null -T - -cf - | tar -C "$root/src" -xf -

phase "Configuring with DRELMIKS_TOOLS, DRELMIKS_TESTS and DRELMIKS_BENCH off; building drelmiks"
in_root 'cd /src
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDRELMIKS_TOOLS=OFF -DDRELMIKS_TESTS=OFF -DDRELMIKS_BENCH=OFF >/dev/null
  cmake --build build --target drelmiks
  if ldd build/drelmiks | grep "not found"; then echo "drelmiks misses libraries" >&2; exit 1; fi
  echo "glyph table: $(sha256sum build/platform/glyphs.cpp)"'

phase "Done: drelmiks builds with only ${packages[*]}"
