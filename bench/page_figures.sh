#!/usr/bin/env bash
# Figures of the page (tests/web/figures.js): its first picture against a floor page's, from the
# network and from the offline cache, where its start goes, key to canvas and the size of what
# a reader downloads. Builds the page first (scripts/build-web.sh) and installs what the page
# tests need. A benchmark, so not part of the test command; run it on a quiet machine.
# Usage: bench/page_figures.sh; DRELMIKS_LOADS sets the number of loads of each kind (15).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --for page
bash scripts/build-web.sh
cd tests/web
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts
node figures.js
