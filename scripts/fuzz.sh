#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-clang/, the tree of the sanitizer suite
# (scripts/sanitize.sh), and runs each for a bounded time (FUZZ_SECONDS, default 45) from the
# seed corpus in fuzz/corpus/. Any crash fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
seconds=${FUZZ_SECONDS:-45}
source scripts/clang_tree.sh
cmake --build build-clang --target fuzz_fields fuzz_run fuzz_table_import
export ASAN_OPTIONS=detect_leaks=0
for target in fuzz_fields fuzz_run fuzz_table_import; do
  # The run and table targets work in a directory of their own, so every path they get is absolute.
  work=$PWD/build-clang/corpus-$target
  mkdir -p "$work"
  echo "== $target: $seconds s"
  build-clang/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "$PWD/fuzz/corpus/$target" 2>&1 | tail -n 12
  status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || { echo "$target failed ($status)"; exit 1; }
done
