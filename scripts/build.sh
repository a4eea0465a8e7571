#!/usr/bin/env bash
# Configures and builds into build/ (the sample data set lands in build/data/): everything, or
# only the targets named on the command line. The browser and Windows builds take the glyph
# table, the sample data set and drelmiks-plate from this build, so there is one native build.
# It is compiled with Debian's build flags, as the package is, so scripts/package.sh can make
# the package from it.
# Usage: scripts/build.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
source scripts/build_flags.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build ${1:+--target "$@"}
