#!/usr/bin/env bash
# Proves that the viewer alone builds from a Debian 12 system holding nothing but a compiler,
# CMake, Ninja, pkg-config, SDL2, FreeType and the Liberation fonts (scripts/viewer-packages.txt):
# makes a fresh root (scripts/fresh_root.sh), installs only those packages in it, copies the
# project's files in and builds `drelmiks` with the tools, tests and benchmarks switched off. The
# root is removed afterwards (KEEP_ROOT=1 keeps it); DRELMIKS_BASE_ROOT names a base root to lay
# it over, DEBIAN_MIRROR another mirror. Needs root for mmdebstrap, chroot and the mounts.
# Usage: scripts/check_minimal_build.sh [folder for the root, default /tmp]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
mapfile -t packages < scripts/viewer-packages.txt

source scripts/fresh_root.sh
make_fresh_root minimal "${1:-}"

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
# Unoptimised (build type None): what is checked here is what it needs; the native build and
# the package compile it optimised.
in_root 'cd /src
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DDRELMIKS_TOOLS=OFF -DDRELMIKS_TESTS=OFF -DDRELMIKS_BENCH=OFF >/dev/null
  cmake --build build --target drelmiks
  if ldd build/drelmiks | grep "not found"; then echo "drelmiks misses libraries" >&2; exit 1; fi
  echo "glyph table: $(sha256sum build/platform/screen/glyphs.cpp)"'

phase "Done: drelmiks builds with only ${packages[*]}"
