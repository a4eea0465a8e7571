#!/usr/bin/env bash
# The browser build's tests: builds the page (scripts/build-web.sh), runs the plate's
# worked-number tests compiled to WebAssembly under node (build-web-tests/), then the page in
# Debian's headless Chromium against the native drelmiks-plate's pictures (tests/web), and
# prints the figures. Installs what it needs: chromium, npm, and puppeteer-core from the
# package-lock (it downloads no browser).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh

# npm may come from a node of another origin; Debian's is installed only where there is none.
npm=()
command -v npm >/dev/null || npm=(npm)
bash scripts/deps.sh chromium "${npm[@]}"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S . -B build-web-tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRELMIKS_WASM_TESTS=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DDRELMIKS_GLYPHS_CPP="$PWD/build/platform/screen/glyphs.cpp" \
  -DDRELMIKS_SAMPLE_DIR="$PWD/build/data" >/dev/null
cmake --build build-web-tests
ctest --test-dir build-web-tests --output-on-failure -j2

cd tests/web
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts
node --test page.test.js protocol.test.js
node figures.js
