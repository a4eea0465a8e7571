#!/usr/bin/env bash
# Builds the viewer for the browser into build-web/, a static folder (index.html with the
# page's style sheet and script in it, drelmiks.js and .wasm, sample.tar.gz, the tables module
# drelmiks-table.js and .wasm, the manifest, its icons and the service worker that keeps them
# all) that any static host can serve. The glyph table, the sample data set and the icons'
# drawer come from the native build in build/ (scripts/build.sh builds what is needed of it),
# which also holds drelmiks-plate and drelmiks-table for the browser tests. Installs what it
# needs (Debian's emscripten and the native packages). Extra arguments go to the configure step
# (scripts/test-web.sh adds the worked-number tests, which land in build-web/tests/wasm/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh platform_screen sample-data drelmiks-plate drelmiks-table drelmiks-icon
bash scripts/deps.sh --for web
# Emscripten's tools load Debian's node modules, which a node of another origin does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDRELMIKS_GLYPHS_CPP="$PWD/build/platform/screen/glyphs.cpp" \
  -DDRELMIKS_SAMPLE_DIR="$PWD/build/data" -DDRELMIKS_ICON_TOOL="$PWD/build/drelmiks-icon" \
  -DDRELMIKS_PLATE_TOOL="$PWD/build/drelmiks-plate" "$@" >/dev/null
cmake --build build-web
echo "The page is in build-web/; serve it with:"
echo "  python3 -m http.server --bind 127.0.0.1 --directory build-web 8000"
