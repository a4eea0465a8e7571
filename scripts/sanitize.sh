#!/usr/bin/env bash
# Builds the whole test suite with clang's AddressSanitizer and UndefinedBehaviorSanitizer into
# build-clang/ and runs it, each test program's tests split in two runs side by side (the suite
# takes minutes there). The same tree holds the libFuzzer targets (scripts/fuzz.sh), so the code
# is instrumented for them too and built once for both. With --build-only it builds and stops
# (scripts/test.sh builds the tree while other tests leave the cores idle).
# Usage: scripts/sanitize.sh [--build-only]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --for native clang
source scripts/clang_tree.sh
cmake --build build-clang
[ "${1:-}" = --build-only ] && exit 0
# Leaks in the X and SDL libraries are not ours to judge; everything else must be clean.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-clang --output-on-failure -j2
