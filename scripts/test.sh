#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, then the exported tables read by
# the Frictionless JS library, pandas and LibreOffice Calc, the browser build in headless
# Chromium and the Windows build under Wine. Each script installs what it needs; here all of it
# is installed first in one go, which on a new machine is minutes faster than five installs.
# The one native build, build/, also serves the browser and Windows builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --for tests
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2
bash scripts/test-tables.sh
bash scripts/test-web.sh
bash scripts/test-windows.sh
