#!/usr/bin/env bash
# Builds the Windows viewer and its unit tests (scripts/build-windows.sh) and runs them under
# Wine through CTest: the unit tests in a prefix of build-win, and the program itself in its
# window under a virtual X server (tests/window/wine.cmake), against the pictures of the
# native export tool. Installs what it needs, like the other scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh -DDRELMIKS_TESTS=ON
ctest --test-dir build-win -j2 --output-on-failure
