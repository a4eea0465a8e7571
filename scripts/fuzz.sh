#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-clang/, the tree of the sanitizer suite
# (scripts/sanitize.sh), and runs each for a bounded time (FUZZ_SECONDS, default 45) from the
# seed corpus in fuzz/corpus/, all at once: each fuzzer is one process, and the time is wall-clock
# time, so on fewer cores than fuzzers each gets its share of them for that time rather than a
# turn after another. Any crash fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --for native clang
seconds=${FUZZ_SECONDS:-45}
targets=(fuzz_fields fuzz_run fuzz_table_import)
source scripts/clang_tree.sh
cmake --build build-clang --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=0

# Runs one target, its output into build-clang/<target>.log.
fuzz() {
  local target=$1
  # The run and table targets work in a directory of their own, so every path they get is absolute.
  local work=$PWD/build-clang/corpus-$target
  mkdir -p "$work"
  build-clang/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "$PWD/fuzz/corpus/$target" >"build-clang/$target.log" 2>&1
}

declare -A running=()
failed=0
# Waits for a target and reports it: its statistics, or on a failure the crash's report too.
finish() {
  local target=$1 status=0
  wait "${running[$target]}" || status=$?
  unset "running[$target]"
  echo "== $target: $seconds s"
  if [ "$status" -eq 0 ]; then
    tail -n 12 "build-clang/$target.log"
  else
    tail -n 80 "build-clang/$target.log"
    echo "$target failed ($status)"
    failed=1
  fi
}

for target in "${targets[@]}"; do
  fuzz "$target" &
  running[$target]=$!
done
for target in "${targets[@]}"; do finish "$target"; done
exit "$failed"
