#!/usr/bin/env bash
# Builds the viewer for the browser into build-web/, a static folder (index.html, page.css,
# page.js, drelmiks.js, .wasm, .data) that any static host can serve. The glyph table and the
# sample data set come from a native build in build-web-host/, which also holds drelmiks-plate
# for the browser tests. Installs what it needs (Debian's emscripten and the native packages).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/deps.sh emscripten
# Emscripten's tools load Debian's node modules, which a node of another origin does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

cmake -S . -B build-web-host -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDRELMIKS_TESTS=OFF -DDRELMIKS_BENCH=OFF >/dev/null
cmake --build build-web-host --target platform_screen sample-data drelmiks-plate

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDRELMIKS_GLYPHS_CPP="$PWD/build-web-host/platform/screen/glyphs.cpp" \
  -DDRELMIKS_SAMPLE_DIR="$PWD/build-web-host/data" >/dev/null
cmake --build build-web
echo "The page is in build-web/; serve it with:"
echo "  python3 -m http.server --bind 127.0.0.1 --directory build-web 8000"
