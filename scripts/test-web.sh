#!/usr/bin/env bash
# The browser build's tests: builds the page and the plate's worked-number tests compiled to
# WebAssembly in one tree (scripts/build-web.sh, build-web/), runs those tests under node, then
# the page in Debian's headless Chromium against the native drelmiks-plate's pictures
# (tests/web). Its figures are a benchmark: bench/page_figures.sh. Installs what it needs:
# chromium, npm, and puppeteer-core from the package-lock (it downloads no browser).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --for page
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The tests run under the node on the PATH, the one the page tests use too.
bash scripts/build-web.sh -DDRELMIKS_WASM_TESTS=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
ctest --test-dir build-web --output-on-failure -j2

cd tests/web
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts
node --test page.test.js overview.test.js offline.test.js
